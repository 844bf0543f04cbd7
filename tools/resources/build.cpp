/*
 * Turns a text catalogue into a folder of numbered pictures, tilesets, fonts, music and raw files,
 * with a JSON manifest that lists them. build_container loads the sprite book first, then walks
 * the catalogue: a line gives a kind and a number, and its remaining words say where the content
 * comes from. Images are taken from the book or painted by other modules and end in save_png,
 * songs are rendered to samples and encoded, and fonts and raw files are copied. An exception ends
 * the build at the line that caused it, so the manifest is reached after the whole catalogue has
 * succeeded.
 */
#include "build.h"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "canvas.h"
#include "frame_border.h"
#include "painters.h"
#include "pixel_art.h"
#include "synth.h"

namespace fs = std::filesystem;

namespace res {

namespace {

// Used both to render a song and to open its output file; if the two differed, music would play at
// the wrong speed and pitch.
constexpr unsigned kSampleRate = 22050;
constexpr int kTilesetColumns = 8;

std::string read_file(const fs::path& p) {
  // Binary mode keeps the bytes unchanged, which the raw resources rely on. An empty file gives an
  // empty string.
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void save_png(const sf::Image& img, const fs::path& p) {
  if (!img.saveToFile(p.string())) throw std::runtime_error("cannot write " + p.string());
}

const sf::Image& sprite(const ArtBook& art, const std::string& name) {
  // The result refers into the book, so it is valid as long as the book lives.
  auto it = art.find(name);
  if (it == art.end()) throw std::runtime_error("no sprite named " + name + " in the art files");
  return it->second;
}

// Lays the named sprites out as frames, row by row, each centred across and
// standing on the bottom of its frame.
sf::Image frames_from_art(const ArtBook& art, int fw, int fh, const std::vector<std::string>& names) {
  // Ten names give 8 columns and (10 + 7) / 8 = 2 rows; three names give one row of 3. The list
  // must not be empty, because columns would be 0 and divide the next line; build_container
  // ensures that with need(4).
  int columns = std::min<int>(kTilesetColumns, int(names.size()));
  int rows = (int(names.size()) + columns - 1) / columns;
  Canvas sheet(columns * fw, rows * fh);
  for (size_t n = 0; n < names.size(); ++n) {
    if (names[n] == "-") continue;  // an unused frame stays empty
    const sf::Image& s = sprite(art, names[n]);
    int sw = int(s.getSize().x), sh = int(s.getSize().y);
    if (sw > fw || sh > fh) throw std::runtime_error("sprite " + names[n] + " is larger than its frame");
    // A 20x30 sprite in a 64x64 frame moves right by (64 - 20) / 2 = 22 and down by 64 - 30 = 34.
    // The size check above keeps both offsets from going negative.
    int x = int(n % columns) * fw + (fw - sw) / 2, y = int(n / columns) * fh + (fh - sh);
    sheet.paste(s, x, y);
  }
  return sheet.image();
}


}  // namespace

ArtBook load_all_art(const std::string& art_dir) {
  const fs::path dir(art_dir);
  ArtBook all;
  std::vector<fs::path> files;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".txt") files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes the load order, so a duplicate name is reported
  // against the same file from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    for (auto& [name, img] : load_art(f.string()))
      if (!all.emplace(name, img).second) throw std::runtime_error("sprite " + name + " defined twice (" + f.string() + ")");
  return all;
}

int build_container(const std::string& assets_dir, const std::string& out_dir) {
  const fs::path assets(assets_dir), out(out_dir);
  // A stale manifest must not outlive a failed build: it would mark the folder complete.
  fs::remove(out / "manifest.json");
  for (const char* sub : {"pictures", "tilesets", "fonts", "music", "raw"}) fs::create_directories(out / sub);
  const ArtBook art = load_all_art((assets / "art").string());

  nlohmann::json manifest = {{"pictures", nlohmann::json::array()}, {"tilesets", nlohmann::json::array()},
                             {"fonts", nlohmann::json::array()},    {"music", nlohmann::json::array()},
                             {"raw", nlohmann::json::array()}};
  // Numbers are unique within a kind, not across kinds: picture 3 and music 3 can both exist.
  std::set<std::pair<std::string, int>> seen;
  int count = 0, number = 0;
  const std::string catalogue_path = (assets / "catalogue.txt").string();
  std::istringstream catalogue(read_file(catalogue_path));
  std::string line;
  while (std::getline(catalogue, line)) {
    // Counted before blank and comment lines are skipped, so error messages give the line number
    // an editor shows.
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    // Throws, so nothing after a call to it runs; the branches below rely on this instead of
    // returning.
    auto fail = [&](const std::string& what) {
      throw std::runtime_error(catalogue_path + ":" + std::to_string(number) + ": " + what);
    };
    int id = -1;
    if (!(words >> id) || id < 0) fail("expected: <kind> <number> ...");
    if (!seen.insert({kind, id}).second) fail(kind + " " + std::to_string(id) + " listed twice");
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    auto need = [&](size_t n) {
      if (args.size() < n) fail("too few values for " + kind);
    };
    const std::string n = std::to_string(id);

    if (kind == "picture") {
      need(2);
      // In the last case fail throws before the empty image is made; the image is there to give
      // the expression a matching type.
      sf::Image img = args[0] == "art"     ? sprite(art, args[1])
                      : args[0] == "paint" ? paint(args[1], art)
                                           : (fail("picture source is art or paint"), sf::Image());
      save_png(img, out / "pictures" / (n + ".png"));
      manifest["pictures"].push_back({{"id", id}, {"file", "pictures/" + n + ".png"}});
    } else if (kind == "tileset") {
      need(2);
      // The tiles source keeps this frame size; paint and art replace it with values from the
      // catalogue.
      int fw = 64, fh = 64;
      sf::Image img;
      if (args[0] == "tiles") {
        img = paint_level_tiles(args[1], art);
      } else if (args[0] == "paint") {
        need(4);
        fw = std::stoi(args[2]);
        fh = std::stoi(args[3]);
        img = paint(args[1], art);
      } else if (args[0] == "art") {
        // Here the size comes before the names, unlike paint, because the names take up the rest
        // of the line. Four values mean at least one name.
        need(4);
        fw = std::stoi(args[1]);
        fh = std::stoi(args[2]);
        img = frames_from_art(art, fw, fh, std::vector<std::string>(args.begin() + 3, args.end()));
      } else {
        fail("tileset source is tiles, paint or art");
      }
      // The sign tests come first, so the remainders cannot divide by zero. With 64x64 frames a
      // 128x64 picture passes, but 100x64 fails because 100 % 64 is 36.
      if (fw <= 0 || fh <= 0 || img.getSize().x % unsigned(fw) != 0 || img.getSize().y % unsigned(fh) != 0)
        fail("tileset " + n + ": the picture is not a whole number of " + std::to_string(fw) + "x" +
             std::to_string(fh) + " frames");
      save_png(with_frame_borders(img, fw, fh), out / "tilesets" / (n + ".png"));
      manifest["tilesets"].push_back({{"id", id},
                                      {"file", "tilesets/" + n + ".png"},
                                      {"frame_width", fw},
                                      {"frame_height", fh},
                                      {"border", kFrameBorder}});
    } else if (kind == "font") {
      need(1);
      // The path is used as given, not joined to the assets folder as for music and raw. The copy
      // keeps its file name, so overwrite_existing is needed when two numbers share a font or the
      // folder is rebuilt.
      fs::path src(args[0]);
      if (!fs::exists(src)) fail("font file missing: " + src.string() + " (install fonts-dejavu-core)");
      fs::copy_file(src, out / "fonts" / src.filename(), fs::copy_options::overwrite_existing);
      manifest["fonts"].push_back({{"id", id}, {"file", "fonts/" + src.filename().string()}});
    } else if (kind == "music") {
      need(1);
      fs::path src = assets / args[0];
      std::vector<sf::Int16> samples = render_song(read_file(src), src.string(), kSampleRate);
      sf::OutputSoundFile file;
      fs::path dst = out / "music" / (n + ".ogg");
      if (!file.openFromFile(dst.string(), kSampleRate, 1)) fail("cannot write " + dst.string());
      file.write(samples.data(), samples.size());
      manifest["music"].push_back({{"id", id}, {"file", "music/" + n + ".ogg"}});
    } else if (kind == "raw") {
      need(1);
      fs::path src = assets / args[0];
      std::string ext = src.extension().string();
      // The number replaces the name but the extension stays: number 7 with map.bin becomes
      // raw/7.bin.
      std::ofstream(out / "raw" / (n + ext), std::ios::binary) << read_file(src);
      manifest["raw"].push_back({{"id", id}, {"file", "raw/" + n + ext}});
    } else {
      fail("unknown resource kind " + kind);
    }
    ++count;
  }
  // The manifest comes last: its presence marks a complete container.
  std::ofstream(out / "manifest.json") << manifest.dump(2) << "\n";
  return count;
}

}  // namespace res
