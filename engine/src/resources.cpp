/*
 * Turns a container folder into a filled Container, or throws. The folder is found first, then
 * manifest.json is parsed and its five sections are walked one after another, each turned from a
 * JSON list into ids and paths under the root. Pictures and tilesets are decoded or only checked,
 * fonts and raw resources are kept as bytes, and music is kept as a path. Every refusal made here
 * is a std::runtime_error that names the entry or file, and since the Container is built as a
 * local, a caller never receives a half-filled one.
 */
#include "resources.h"

#include "file_read.h"
#include "picture_check.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <stdexcept>

namespace qv::eng {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const std::string& msg) { throw std::runtime_error(msg); }

// An empty path on failure is still usable: joined with "data" it gives just "data", which the
// system resolves against the working directory.
fs::path executable_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// Every byte the game reads is bounded by what its kind may need: a huge or
// endless entry is refused by name instead of filling the memory.
constexpr FileLimit kManifestLimit{1 << 20, "a manifest"};
constexpr FileLimit kPictureLimit{32 << 20, "a picture"};
constexpr FileLimit kFontLimit{32 << 20, "a font"};
constexpr FileLimit kMusicLimit{64 << 20, "a music track"};
constexpr FileLimit kRawLimit{1 << 20, "a raw resource"};
// RawResource gives the size as 32 bits.
static_assert(kRawLimit.bytes <= static_cast<uint64_t>(INT32_MAX));

// What is at `p` when it is no folder, for the message: "an empty file", "a
// file of 12 bytes", "a FIFO", "a device"; empty when nothing is there.
std::string what_is_at(const fs::path& p) {
  // The error_code overloads keep a failed lookup from throwing, so find_folder can still give its
  // own message.
  std::error_code ec;
  const fs::file_status status = fs::status(p, ec);
  if (!fs::exists(status)) return "";
  if (fs::is_regular_file(status)) {
    const uintmax_t size = fs::file_size(p, ec);
    return ec ? "a file" : size == 0 ? "an empty file" : "a file of " + std::to_string(size) + " bytes";
  }
  if (fs::is_fifo(status)) return "a FIFO";
  // Whatever is left is called a socket, a folder included, so this is asked only after
  // find_folder has seen that no place is a folder.
  return fs::is_character_file(status) || fs::is_block_file(status) ? "a device" : "a socket";
}

// Runs two passes, so a folder in the second place wins over a plain file of that name in the
// first. Only when neither is a folder does the second pass explain what stands in the way.
fs::path find_folder(const std::string& name) {
  fs::path p(name);
  std::vector<fs::path> places;
  if (p.is_absolute()) {
    places.push_back(p);
  } else {
    places.push_back(executable_dir() / p);
    std::error_code ec;
    const fs::path here = fs::current_path(ec) / p;
    // A place equal to the first is left out, so that the message does not list it twice. The
    // comparison is of the path text, not of the folder it leads to.
    if (!ec && here != places.front()) places.push_back(here);
  }
  for (const fs::path& place : places)
    if (fs::is_directory(place)) return place;
  for (const fs::path& place : places)
    if (const std::string what = what_is_at(place); !what.empty())
      fail("resource container \"" + name + "\" at " + place.string() + " is " + what + ", not a folder");
  std::string looked;
  for (const fs::path& place : places) looked += (looked.empty() ? "" : " and ") + place.string();
  fail("resource container \"" + name + "\" not found" + (p.is_absolute() ? "" : " (looked in " + looked + ")"));
}

std::vector<char> read_bytes(const fs::path& file, const std::string& what, FileLimit limit) {
  return read_whole_file(file, limit, "resource container: " + what + " file " + file.string());
}

// `json` points into the parsed manifest, so an Entry is usable only while that manifest lives and
// stays unchanged.
struct Entry {
  int32_t id;
  fs::path file;
  const nlohmann::json* json;
};

// A missing section gives an empty list, so a container needs to name only the kinds it has.
std::vector<Entry> entries(const nlohmann::json& manifest, const char* section, const fs::path& root) {
  std::vector<Entry> out;
  if (!manifest.contains(section)) return out;
  const auto& list = manifest.at(section);
  if (!list.is_array()) fail(std::string("resource container manifest: \"") + section + "\" is not a list");
  for (const auto& e : list) {
    // The order matters: at() throws the JSON library's own exception on a non-object or a missing
    // key, and the earlier tests keep it from being reached then. An id written as 1.0 is a float
    // and is refused.
    if (!e.is_object() || !e.contains("id") || !e.at("id").is_number_integer() || !e.contains("file") ||
        !e.at("file").is_string())
      fail(std::string("resource container manifest: an entry of \"") + section +
           "\" lacks an integer \"id\" or a text \"file\"");
    out.push_back({e.at("id").get<int32_t>(), root / e.at("file").get<std::string>(), &e});
  }
  return out;
}

// The picture's size, and its pixels when they are kept.
sf::Vector2u load_image(const Entry& e, const char* what, Pixels pixels, sf::Image& img) {
  std::string label = std::string(what) + " " + std::to_string(e.id);
  std::vector<char> bytes = read_bytes(e.file, label, kPictureLimit);
  const auto unreadable = [&] {
    fail("resource container: " + label + " file " + e.file.string() + " is not a readable picture");
  };
  // `img` is left untouched on this path, and only the size comes back.
  if (pixels == Pixels::checked) {
    const std::optional<sf::Vector2u> size = checked_picture_size(bytes);
    if (!size) unreadable();
    return *size;
  }
  if (bytes.empty() || !img.loadFromMemory(bytes.data(), bytes.size())) unreadable();
  return img.getSize();
}

}  // namespace

Container open_container(const std::string& name, Pixels pixels) {
  Container c;
  c.root = find_folder(name);
  fs::path manifest_file = c.root / "manifest.json";
  const std::vector<char> text = read_whole_file(manifest_file, kManifestLimit, "resource container: " + manifest_file.string());
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // The library's exceptions are not std::runtime_error, so they are turned into one here, with
    // the file's name added.
    fail("resource container: " + manifest_file.string() + " is not valid JSON: " + e.what());
  }
  // Without this test a manifest of [] would pass as an empty container, because contains() is
  // false for anything but an object.
  if (!manifest.is_object()) fail("resource container: " + manifest_file.string() + " is not a JSON object");

  for (const Entry& e : entries(manifest, "pictures", c.root)) {
    // A repeated id reaches the same map element, so the later entry overwrites the earlier one.
    Picture& p = c.pictures[e.id];
    p.size = load_image(e, "picture", pixels, p.image);
  }
  for (const Entry& e : entries(manifest, "tilesets", c.root)) {
    Tileset t;
    const auto& j = *e.json;
    if (!j.contains("frame_width") || !j.contains("frame_height") || !j.at("frame_width").is_number_integer() ||
        !j.at("frame_height").is_number_integer())
      fail("resource container manifest: tileset " + std::to_string(e.id) + " lacks frame_width/frame_height");
    t.frame_w = j.at("frame_width").get<int>();
    t.frame_h = j.at("frame_height").get<int>();
    // Must come before the divisions below: a width of 0 with no border would divide by zero.
    if (t.frame_w <= 0 || t.frame_h <= 0)
      fail("resource container manifest: tileset " + std::to_string(e.id) + " has a frame size below 1");
    if (j.contains("border")) {
      const auto& b = j.at("border");
      // Compared as 64 bits, because 4294967297 narrowed to int first could turn into 1 and pass.
      if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 64)
        fail("resource container manifest: tileset " + std::to_string(e.id) + " border is not a whole number 0..64");
      t.border = b.get<int>();
    }
    t.size = load_image(e, "tileset", pixels, t.image);
    // A cell is the frame plus its border on both sides. With a picture 280 wide, frames of 32 and
    // a border of 1, 280 / 34 gives 8 columns, and the 8 pixels left over are ignored.
    t.columns = static_cast<int>(t.size.x) / (t.frame_w + 2 * t.border);
    t.rows = static_cast<int>(t.size.y) / (t.frame_h + 2 * t.border);
    // Also keeps `columns` from being 0, by which frame_x and frame_y divide.
    if (t.frames() == 0)
      fail("resource container: tileset " + std::to_string(e.id) + " picture is smaller than one frame");
    c.tilesets[e.id] = std::move(t);
  }
  for (const Entry& e : entries(manifest, "fonts", c.root)) {
    c.fonts[e.id] = read_bytes(e.file, "font " + std::to_string(e.id), kFontLimit);
    c.font_files[e.id] = e.file;
  }
  for (const Entry& e : entries(manifest, "music", c.root)) {
    // Streamed while it plays, so only looked at here.
    if (const std::string problem = file_problem(e.file, kMusicLimit); !problem.empty())
      fail("resource container: music " + std::to_string(e.id) + " file " + e.file.string() + " " + problem);
    c.music[e.id] = e.file;
  }
  for (const Entry& e : entries(manifest, "raw", c.root)) {
    c.raw[e.id] = read_bytes(e.file, "raw resource " + std::to_string(e.id), kRawLimit);
    c.raw_files[e.id] = e.file;
  }
  return c;
}

// Sizes, columns and rows stay, so frame positions can still be worked out. WindowBackend's
// constructor reads the images for its textures, opacity flags and copy sources, so this has to
// come after it.
void drop_pixels(Container& c) {
  for (auto& [id, p] : c.pictures) p.image = sf::Image();
  for (auto& [id, t] : c.tilesets) t.image = sf::Image();
}

}  // namespace qv::eng
