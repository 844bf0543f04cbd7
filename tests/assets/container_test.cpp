// The resource container built into the build folder holds every resource the
// game addresses, of the right kind, with the frames the animations step through.
#include <gtest/gtest.h>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kFolder = "resources";

nlohmann::json manifest() {
  std::ifstream f(kFolder / "manifest.json");
  EXPECT_TRUE(f) << "resources/manifest.json missing in " << fs::current_path();
  return nlohmann::json::parse(f);
}

// id -> entry of one section of the manifest.
std::map<int, nlohmann::json> section(const std::string& name) {
  std::map<int, nlohmann::json> out;
  const nlohmann::json all = manifest();
  for (const auto& e : all.at(name)) {
    int id = e.at("id").get<int>();
    EXPECT_FALSE(out.count(id)) << name << " " << id << " listed twice";
    out[id] = e;
  }
  return out;
}

sf::Image image_of(const nlohmann::json& entry) {
  sf::Image img;
  EXPECT_TRUE(img.loadFromFile((kFolder / entry.at("file").get<std::string>()).string())) << entry.dump();
  return img;
}

// Frame n of a tileset whose frames carry a border of `b` pixels: its top-left pixel.
sf::Vector2i frame_origin(const sf::Image& img, int fw, int fh, int b, int n) {
  int columns = int(img.getSize().x) / (fw + 2 * b);
  return {n % columns * (fw + 2 * b) + b, n / columns * (fh + 2 * b) + b};
}

bool frame_has_pixels(const sf::Image& img, int fw, int fh, int b, int n) {
  const sf::Vector2i o = frame_origin(img, fw, fh, b, n);
  for (int y = o.y; y < o.y + fh; ++y)
    for (int x = o.x; x < o.x + fw; ++x)
      if (img.getPixel(x, y).a > 0) return true;
  return false;
}

// Every border pixel repeats the frame's nearest edge pixel.
bool border_copies_edges(const sf::Image& img, int fw, int fh, int b, int n) {
  const sf::Vector2i o = frame_origin(img, fw, fh, b, n);
  for (int y = -b; y < fh + b; ++y)
    for (int x = -b; x < fw + b; ++x) {
      if (x >= 0 && x < fw && y >= 0 && y < fh) continue;
      const int ex = std::clamp(x, 0, fw - 1), ey = std::clamp(y, 0, fh - 1);
      if (img.getPixel(o.x + x, o.y + y) != img.getPixel(o.x + ex, o.y + ey)) return false;
    }
  return true;
}

TEST(ResourceContainer, PicturesExistWithSaneSizes) {
  auto pictures = section("pictures");
  for (int id = 0; id <= 18; ++id) ASSERT_TRUE(pictures.count(id)) << "picture " << id;

  struct Size {
    unsigned min_w, min_h, max_w, max_h;
  };
  const Size screen{1280, 720, 4096, 4096}, icon{16, 16, 64, 64};
  const std::map<int, Size> expected = {
      {0, screen},  {1, screen},  {8, screen},  {12, screen}, {17, screen},  // backdrops
      {2, icon},    {4, icon},    {7, icon},    {16, icon},   {18, icon},    // items
      {5, {64, 64, 200, 200}},                                               // compass dial
      {6, {40, 4, 200, 200}},                                                // needle
      {9, {178, 20, 320, 240}},  {10, {178, 20, 240, 48}},                    // HP bar plate and trough
      {11, {178, 20, 1024, 64}},                                             // HP fill texture
      {15, {300, 200, 1280, 720}}, {3, {64, 64, 1280, 720}},                 // story panel, lady (she stands on its lower right)
  };
  for (const auto& [id, size] : expected) {
    sf::Vector2u s = image_of(pictures[id]).getSize();
    EXPECT_GE(s.x, size.min_w) << "picture " << id;
    EXPECT_GE(s.y, size.min_h) << "picture " << id;
    EXPECT_LE(s.x, size.max_w) << "picture " << id;
    EXPECT_LE(s.y, size.max_h) << "picture " << id;
  }
  // The game's text is black, so what lies behind it must be light: the story panel where the
  // lines run (from (160, 105), 35 px apart) and the HUD plate behind the counts and the rope
  // line. Mean brightness of each region, in picture coordinates.
  auto mean_brightness = [&](int id, int cx, int cy, int x0, int y0, int x1, int y1) {
    sf::Image img = image_of(pictures[id]);
    int ox = cx - int(img.getSize().x) / 2, oy = cy - int(img.getSize().y) / 2;  // drawn centred
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        sf::Color p = img.getPixel(unsigned(x - ox), unsigned(y - oy));
        sum += (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 255.0 * p.a / 255.0;
        ++n;
      }
    return sum / n;
  };
  EXPECT_GT(mean_brightness(15, 640, 360, 160, 105, 1100, 600), 0.75) << "story panel under the text";
  EXPECT_GT(mean_brightness(9, 126, 38, 0, 50, 230, 80), 0.7) << "HUD plate under the counts";
  EXPECT_GT(mean_brightness(9, 126, 38, 82, 108, 135, 130), 0.7) << "HUD plate under the rope line";

  // The fill is cut, not stretched, to the bar's width: every pixel of the first 178x20 shows.
  sf::Image fill = image_of(pictures[11]);
  for (unsigned y = 0; y < 20; ++y)
    for (unsigned x = 0; x < 178; ++x) ASSERT_EQ(fill.getPixel(x, y).a, 255) << x << "," << y;
}

// WCAG relative luminance of a pixel's colour, 0 for black to 1 for white.
double relative_luminance(sf::Color p) {
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(p.r / 255.0) + 0.7152 * linear(p.g / 255.0) + 0.0722 * linear(p.b / 255.0);
}

// The screens without the paper (the last screens, 18 and 21 to 23) draw their black lines
// straight on picture 17, the full-screen background, from (160, 105), 35 px apart and up to
// x 1100: every pixel a line can cover gives black text a contrast of 4.5 or more.
TEST(ResourceContainer, BlackTextReadsOnTheStoryBackgroundWithoutThePaper) {
  const sf::Image back = image_of(section("pictures")[17]);
  ASSERT_GE(back.getSize().x, 1280u);
  ASSERT_GE(back.getSize().y, 720u);
  double worst = 21;
  int wx = 0, wy = 0;
  for (int y = 105; y < 105 + 14 * 35; ++y)
    for (int x = 150; x < 1110; ++x) {
      const double contrast = (relative_luminance(back.getPixel(unsigned(x), unsigned(y))) + 0.05) / 0.05;
      if (contrast < worst) worst = contrast, wx = x, wy = y;
    }
  EXPECT_GE(worst, 4.5) << "at (" << wx << ", " << wy << ")";
}

// The lady of the dead (picture 3, centred at (850, 450)) stands on the story paper (picture
// 15, centred at (640, 360), inside its 15 px frame): no pixel of her lies on the frame or
// beyond it.
TEST(ResourceContainer, TheLadyStandsOnThePaper) {
  auto pictures = section("pictures");
  const sf::Image lady = image_of(pictures[3]), paper = image_of(pictures[15]);
  const int lx = 850 - int(lady.getSize().x) / 2, ly = 450 - int(lady.getSize().y) / 2;
  const int px = 640 - int(paper.getSize().x) / 2, py = 360 - int(paper.getSize().y) / 2;
  const int frame = 15;
  int shown = 0, off = 0;
  for (unsigned y = 0; y < lady.getSize().y; ++y)
    for (unsigned x = 0; x < lady.getSize().x; ++x) {
      if (lady.getPixel(x, y).a == 0) continue;
      ++shown;
      const int sx = lx + int(x) - px, sy = ly + int(y) - py;  // in the paper's picture
      const bool inside = sx >= frame && sy >= frame && sx < int(paper.getSize().x) - frame &&
                          sy < int(paper.getSize().y) - frame;
      if (!inside && off++ == 0) ADD_FAILURE() << "first pixel off the paper at screen (" << lx + int(x) << ", " << ly + int(y) << ")";
    }
  EXPECT_GT(shown, 5000) << "she is there to be seen";
  EXPECT_EQ(off, 0) << "pixels of her off the paper";
}

// The HUD draws the rope icon centred at (73, 108) at scale 1 and the rope count's text
// from x 82 on: every visible pixel of the icon lies left of the text.
TEST(ResourceContainer, RopeIconEndsLeftOfTheRopeCount) {
  sf::Image rope = image_of(section("pictures")[16]);
  const float left = 73.0f - rope.getSize().x * 0.5f;
  int last = -1;
  for (unsigned y = 0; y < rope.getSize().y; ++y)
    for (unsigned x = 0; x < rope.getSize().x; ++x)
      if (rope.getPixel(x, y).a > 0) last = std::max(last, int(x));
  ASSERT_GE(last, 0) << "the rope picture is empty";
  EXPECT_LE(left + last + 1, 82.0f) << "the icon's last visible column covers x " << left + last;
  EXPECT_GE(last + 1, 20) << "still a coil a player can read";
}

TEST(ResourceContainer, TilesetsHoldEveryFrameTheGameDraws) {
  auto tilesets = section("tilesets");
  // tileset -> frames that must show something, and the least frame count.
  std::vector<int> level_frames;
  for (int n = 0; n <= 12; ++n) level_frames.push_back(n);
  for (int n = 16; n <= 47; ++n) level_frames.push_back(n);
  const std::map<int, std::pair<std::vector<int>, int>> expected = {
      {0, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10}},                       // ghost
      {2, {{0, 1, 2, 3, 4, 5}, 6}},                                    // hero and brother
      {3, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}, 15}},       // skeleton
      {1, {level_frames, 48}}, {4, {level_frames, 48}}, {6, {level_frames, 48}},
  };
  for (const auto& [id, want] : expected) {
    ASSERT_TRUE(tilesets.count(id)) << "tileset " << id;
    const auto& e = tilesets[id];
    int fw = e.at("frame_width").get<int>(), fh = e.at("frame_height").get<int>();
    ASSERT_GT(fw, 0);
    ASSERT_GT(fh, 0);
    // Sampling on a frame's very edge (the level-1 camera stands on half pixels) must find
    // the frame's own colours, never its neighbour's.
    ASSERT_TRUE(e.contains("border")) << "tileset " << id;
    const int b = e.at("border").get<int>();
    EXPECT_EQ(b, 1) << "tileset " << id;
    const int sw = fw + 2 * b, sh = fh + 2 * b;
    sf::Image img = image_of(e);
    EXPECT_EQ(img.getSize().x % sw, 0u) << "tileset " << id;
    EXPECT_EQ(img.getSize().y % sh, 0u) << "tileset " << id;
    int frames = int(img.getSize().x / sw) * int(img.getSize().y / sh);
    EXPECT_GE(frames, want.second) << "tileset " << id;
    for (int n : want.first) {
      if (n < frames) {
        EXPECT_TRUE(frame_has_pixels(img, fw, fh, b, n)) << "tileset " << id << " frame " << n;
      }
    }
    for (int n = 0; n < frames; ++n) EXPECT_TRUE(border_copies_edges(img, fw, fh, b, n)) << "tileset " << id << " frame " << n;
    if (id == 1 || id == 4 || id == 6) {
      EXPECT_EQ(fw, 64) << "level tiles are one cell";
      EXPECT_EQ(fh, 64) << "level tiles are one cell";
    }
  }
}

TEST(ResourceContainer, FontsMusicAndTuningRecord) {
  auto fonts = section("fonts");
  for (int id : {0, 1}) {
    ASSERT_TRUE(fonts.count(id)) << "font " << id;
    sf::Font font;
    EXPECT_TRUE(font.loadFromFile((kFolder / fonts[id].at("file").get<std::string>()).string())) << "font " << id;
  }
  auto music = section("music");
  for (int id = 0; id <= 3; ++id) {
    ASSERT_TRUE(music.count(id)) << "music " << id;
    sf::InputSoundFile track;
    ASSERT_TRUE(track.openFromFile((kFolder / music[id].at("file").get<std::string>()).string())) << "music " << id;
    EXPECT_GE(track.getDuration().asSeconds(), 10.0f) << "music " << id;
    EXPECT_LE(track.getDuration().asSeconds(), 90.0f) << "music " << id;
  }
  auto raw = section("raw");
  ASSERT_TRUE(raw.count(0));
  std::ifstream copy(kFolder / raw[0].at("file").get<std::string>());
  std::ifstream source(fs::path(QV_SOURCE_DIR) / "assets" / "tuning.json");
  std::string a((std::istreambuf_iterator<char>(copy)), {}), b((std::istreambuf_iterator<char>(source)), {});
  EXPECT_EQ(a, b) << "raw 0 is the tuning record, byte for byte";
}

// Broken sources stop the build with a message that names the fault.
TEST(ResourceTool, BrokenSourcesFailWithAClearMessage) {
  const fs::path tool = fs::current_path() / "tools" / "make_resources";
  ASSERT_TRUE(fs::exists(tool));
  const fs::path dir = fs::temp_directory_path() / ("qv_assets_" + std::to_string(::getpid()));
  struct Case {
    std::string catalogue, art, expected;
  };
  const std::vector<Case> cases = {
      {"picture 0 art nowhere\n", "", "no sprite named nowhere"},
      {"picture 0 art dot\n", "sprite dot\nab\nend\n", "unknown colour symbol 'a'"},
      {"picture 0 art dot\n", "color a ffffff\nsprite dot\naa\na\nend\n", "row width differs"},
      {"picture 0 art dot\npicture 0 art dot\n", "sprite dot\n.\nend\n", "picture 0 listed twice"},
      {"sound 0 x\n", "", "unknown resource kind sound"},
      {"music 0 song.txt\n", "", "cannot read"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "art");
    std::ofstream(dir / "catalogue.txt") << c.catalogue;
    std::ofstream(dir / "art" / "a.txt") << c.art;
    std::string cmd = tool.string() + " " + dir.string() + " " + (dir / "out").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) output += buf;
    int status = pclose(p);
    EXPECT_NE(status, 0) << c.catalogue;
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "out" / "manifest.json")) << "no manifest for a failed build";
  }
  fs::remove_all(dir);
}

}  // namespace
