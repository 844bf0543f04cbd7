// The tileset pictures that the level files name for the map editor exist beside them,
// exactly as large as the files state, and are what the resource tool makes from our art.
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
const fs::path kLevels = fs::path(QV_SOURCE_DIR) / "levels";

nlohmann::json read_json(const fs::path& p) {
  std::ifstream f(p);
  EXPECT_TRUE(f) << p;
  return nlohmann::json::parse(f);
}

// Without the pictures a map editor loads the tilesets empty, renumbers the second one and
// so corrupts the Background layer when it saves the file.
TEST(EditorSheets, EveryTilesetPictureTheLevelFilesNameExistsWithTheStatedSize) {
  std::set<fs::path> pictures;
  int files = 0;
  for (const auto& e : fs::directory_iterator(kLevels)) {
    if (e.path().extension() != ".json") continue;
    ++files;
    const nlohmann::json level = read_json(e.path());
    ASSERT_TRUE(level.contains("tilesets")) << e.path();
    int next_gid = 1;
    for (const auto& ts : level.at("tilesets")) {
      const std::string where = e.path().filename().string() + " tileset " + ts.value("name", "?");
      const fs::path picture = e.path().parent_path() / ts.at("image").get<std::string>();
      sf::Image img;
      ASSERT_TRUE(fs::exists(picture)) << where << ": " << picture << " is missing";
      ASSERT_TRUE(img.loadFromFile(picture.string())) << where;
      EXPECT_EQ(img.getSize().x, ts.at("imagewidth").get<unsigned>()) << where;
      EXPECT_EQ(img.getSize().y, ts.at("imageheight").get<unsigned>()) << where;
      // Frames packed without margin or spacing: the columns fill the width, the tile count
      // fills the picture, and the next tileset starts right after this one's ids.
      const int tw = ts.at("tilewidth"), th = ts.at("tileheight"), columns = ts.at("columns");
      EXPECT_EQ(ts.at("margin").get<int>(), 0) << where;
      EXPECT_EQ(ts.at("spacing").get<int>(), 0) << where;
      EXPECT_EQ(columns * tw, int(img.getSize().x)) << where;
      EXPECT_EQ(ts.at("tilecount").get<int>(), columns * (int(img.getSize().y) / th)) << where;
      EXPECT_EQ(ts.at("firstgid").get<int>(), next_gid) << where;
      next_gid = ts.at("firstgid").get<int>() + ts.at("tilecount").get<int>();
      pictures.insert(picture);
    }
  }
  EXPECT_GT(files, 20);
  EXPECT_EQ(pictures.size(), 2u) << "every file names the same two pictures";
}

bool same_pixels(const sf::Image& a, const sf::Image& b) {
  if (a.getSize() != b.getSize()) return false;
  for (unsigned y = 0; y < a.getSize().y; ++y)
    for (unsigned x = 0; x < a.getSize().x; ++x)
      if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
  return true;
}

TEST(EditorSheets, TheCommittedSheetsAreWhatTheToolMakesAndHoldTheLevelArtWithoutBorders) {
  const fs::path tool = fs::current_path() / "tools" / "make_resources";
  ASSERT_TRUE(fs::exists(tool));
  const fs::path dir = fs::temp_directory_path() / ("qv_sheets_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cmd = tool.string() + " --editor-sheets " + (fs::path(QV_SOURCE_DIR) / "assets").string() + " " +
                          dir.string() + " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* name : {"codes.png", "background.png"}) {
    sf::Image made, committed;
    ASSERT_TRUE(made.loadFromFile((dir / name).string())) << name;
    ASSERT_TRUE(committed.loadFromFile((kLevels / name).string())) << name;
    EXPECT_TRUE(same_pixels(made, committed))
        << name << " is out of date: tools/make_resources --editor-sheets assets levels";
  }
  // Background number n + 1 is frame n + 16 of a level tileset: the runtime copy carries a
  // border round each frame, the editor's none.
  sf::Image sheet, runtime;
  ASSERT_TRUE(sheet.loadFromFile((kLevels / "background.png").string()));
  const nlohmann::json manifest = read_json("resources/manifest.json");
  int border = -1;
  for (const auto& e : manifest.at("tilesets"))
    if (e.at("id") == 6) {
      ASSERT_TRUE(runtime.loadFromFile("resources/" + e.at("file").get<std::string>()));
      border = e.value("border", 0);
    }
  ASSERT_GE(border, 0) << "no level-1 tileset in the container";
  const unsigned stride = 64 + 2 * unsigned(border);
  for (unsigned n = 0; n < 32; ++n) {
    const unsigned f = n + 16, sx = f % 8 * stride + unsigned(border), sy = f / 8 * stride + unsigned(border);
    bool same = true;
    for (unsigned y = 0; y < 64 && same; ++y)
      for (unsigned x = 0; x < 64 && same; ++x)
        same = sheet.getPixel(n % 8 * 64 + x, n / 8 * 64 + y) == runtime.getPixel(sx + x, sy + y);
    EXPECT_TRUE(same) << "background frame " << n;
  }
  fs::remove_all(dir);
}

}  // namespace
