// The window back end on a virtual X display: a sprite, a tile and Cyrillic text reach
// the screen, music plays while the collector runs, tiles show nothing of their
// neighbour frames, and the game ends cleanly without an audio device.
#include "engine/engine.h"
#include "engine/test_container.h"
#include "qv/headless.h"
#include "support/virtual_display.h"
#include "../../tools/resources/frame_border.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The next window takes a screenshot of frame `frame` into `shot`.
void window_shooting(const std::string& shot, const char* frame) {
  std::filesystem::remove(shot);
  setenv("QV_SCREENSHOT_FRAME", frame, 1);
  setenv("QV_SCREENSHOT_FILE", shot.c_str(), 1);
  qv::headless::reset_window();
  unsetenv("QV_SCREENSHOT_FRAME");
}


TEST(EngineWindow, DrawsSpriteTileAndCyrillicTextAndPlaysMusic) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  qv::test::TestContainer c;
  std::string shot = (c.root / "shot.png").string();
  setenv("ALSOFT_DRIVERS", "null", 1);  // no sound card needed
  window_shooting(shot, "40");
  EngineInit(c.path().c_str());
  int32_t font = FontCreate(1, 48, 0xFFFFFFFF, 0, 1, 1);
  Music(0, 10);
  std::vector<std::unique_ptr<char[]>> churn;
  for (int frame = 1; frame <= 40; ++frame) {
    Camera(0, 0, 1, 1, 0);
    SetLayer(1);
    Sprite(0, 100, 100, 2, 2, 0, 0xFFFFFFFF);          // red, 64x32 around (100, 100)
    DrawTiled(2, 1, 300, 100, 1, 1, 0, 0xFFFFFFFF);    // yellow frame 1
    DrawTiled(2, 0, 5000, 100, 1, 1, 0, 0xFFFFFFFF);   // off screen: culled
    SetLayer(100);
    DrawText(font, "Привет, мир", 500, 300);
    // Allocate from this thread while the audio threads run, so the collector works.
    for (int i = 0; i < 200; ++i) churn.push_back(std::make_unique<char[]>(4096));
    if (churn.size() > 2000) churn.clear();
    EngineProcess();
  }
  Music(-1, 0);
  qv::headless::reset();  // closes the window
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(shot)) << "no screenshot at " << shot;
  ASSERT_EQ(img.getSize().x, 1280u);
  EXPECT_EQ(img.getPixel(100, 100), sf::Color::Red);
  EXPECT_EQ(img.getPixel(70, 86), sf::Color::Red) << "scaled twice: 64 pixels wide";
  EXPECT_EQ(img.getPixel(300, 100), sf::Color::Yellow);
  EXPECT_EQ(img.getPixel(300, 200), sf::Color::Black);
  int lit = 0;
  for (unsigned px = 500; px < 900; ++px)
    for (unsigned py = 300; py < 360; ++py)
      if (img.getPixel(px, py).r > 128) ++lit;
  EXPECT_GT(lit, 300) << "the Cyrillic text was not drawn";
}

// An opaque background laid texel for texel is drawn without blending; whatever comes
// after it, a tinted background or a translucent sprite, still blends over it.
TEST(EngineWindow, DrawingsAfterAnOpaqueBackgroundBlendOverIt) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  qv::test::TestContainer c;
  std::string shot = (c.root / "blend.png").string();
  window_shooting(shot, "2");
  EngineInit(c.path().c_str());
  for (int frame = 1; frame <= 2; ++frame) {
    Camera(0, 0, 1, 1, 0);
    Background(1, 1, 1, 0, 1, 0xFFFFFFFF);    // opaque blue, repeated over the screen
    Background(0, 1, 1, 0, 1, 0xFFFFFF80);    // half-transparent red over all of it
    SetLayer(1);
    Sprite(0, 100, 100, 1, 1, 0, 0xFFFFFF80);  // half-transparent red over it
    SetLayer(2);
    Sprite(0, 300, 100, 1, 1, 0, 0xFFFFFFFF);  // opaque red
    EngineProcess();
  }
  qv::headless::reset();
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(shot));
  const auto near = [](sf::Color p, int r, int g, int b) {
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
  };
  EXPECT_TRUE(near(img.getPixel(600, 400), 128, 0, 127)) << "the tinted background over the blue one";
  EXPECT_TRUE(near(img.getPixel(100, 100), 191, 0, 63)) << "the half-transparent sprite over both";
  EXPECT_EQ(img.getPixel(300, 100), sf::Color::Red);
}

// Picture 5: a screen-sized opaque picture whose every texel tells its place apart (rows
// flipped or colour channels swapped would show).
sf::Color place_colour(unsigned x, unsigned y) {
  return sf::Color(static_cast<sf::Uint8>(x), static_cast<sf::Uint8>(y),
                   static_cast<sf::Uint8>(((x >> 8) | ((y >> 8) << 3)) * 8 + 3));
}

void write_place_picture(const qv::test::TestContainer& c) {
  sf::Image img;
  img.create(1280, 720);
  for (unsigned y = 0; y < 720; ++y)
    for (unsigned x = 0; x < 1280; ++x) img.setPixel(x, y, place_colour(x, y));
  img.saveToFile((c.root / "pictures/5.png").string());
}

// A screen-sized opaque background shows every texel in its place, and nothing of the
// frame before; tinted, it is tinted; a sprite after it covers it; a text off the screen
// between two sprites leaves both drawn; a text changed from one frame to the next shows
// only its new letters.
TEST(EngineWindow, AScreenSizedBackgroundShowsEveryTexelInItsPlace) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  qv::test::TestContainer c(R"({"pictures": [{"id": 0, "file": "pictures/0.png"}, {"id": 5, "file": "pictures/5.png"}],
      "fonts": [{"id": 0, "file": "fonts/DejaVuSans.ttf"}]})");
  write_place_picture(c);
  struct Case {
    uint32_t tint;
    int scale;  // expected texel colour * scale / 255
  };
  for (const Case& k : {Case{0xFFFFFFFF, 255}, Case{0x808080FF, 128}}) {
    const std::string label = "tint " + std::to_string(k.tint);
    std::string shot = (c.root / "place.png").string();
    window_shooting(shot, "2");
    EngineInit(c.path().c_str());
    int32_t font = FontCreate(0, 40, 0xFFFFFFFF, 0, 1, 1);
    Camera(0, 0, 1, 1, 0);
    // Frame 1: things the next frame must not show.
    SetLayer(1);
    Sprite(0, 640, 360, 8, 8, 0, 0xFFFFFFFF);
    SetLayer(100);
    DrawText(font, "WWWWWWWW", 100, 500);
    EngineProcess();
    Camera(0, 0, 1, 1, 0);
    Background(5, 1, 1, 0, 0, k.tint);
    SetLayer(1);
    Sprite(0, 100, 100, 1, 1, 0, 0xFFFFFFFF);  // red, 32x16 around (100, 100)
    DrawText(font, "off the screen", 5000, 100);
    Sprite(0, 200, 100, 1, 1, 0, 0xFFFFFFFF);
    SetLayer(100);
    DrawText(font, "l", 900, 600);
    EngineProcess();
    qv::headless::reset();
    sf::Image img;
    ASSERT_TRUE(img.loadFromFile(shot)) << label;
    ASSERT_EQ(img.getSize(), sf::Vector2u(1280, 720));
    EXPECT_EQ(img.getPixel(100, 100), sf::Color::Red) << label;
    EXPECT_EQ(img.getPixel(200, 100), sf::Color::Red) << label << ": the sprite after the text off the screen";
    const auto in = [](unsigned x, unsigned y, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
      return x >= x0 && x < x1 && y >= y0 && y < y1;
    };
    int wrong = 0, lit = 0;
    for (unsigned y = 0; y < 720; ++y)
      for (unsigned x = 0; x < 1280; ++x) {
        if (in(x, y, 84, 92, 116, 108) || in(x, y, 184, 92, 216, 108)) continue;
        const sf::Color p = img.getPixel(x, y), t = place_colour(x, y);
        if (in(x, y, 890, 590, 940, 660)) {
          lit += p.r > 200 && p.g > 200 && p.b > 200;
          continue;
        }
        const auto off = [&](sf::Uint8 got, sf::Uint8 texel) { return std::abs(got - texel * k.scale / 255) > 1; };
        wrong += off(p.r, t.r) || off(p.g, t.g) || off(p.b, t.b);
      }
    EXPECT_EQ(wrong, 0) << label << ": pixels that are not the picture's";
    EXPECT_GT(lit, 20) << label << ": the new text";
  }
}

// Tileset 3: 3x3 frames of 64x64 laid out by the resource tool (a border around each);
// frame 4, in the middle, has a green rim round a brown inside, every other frame is magenta.
const sf::Color kMarker(255, 0, 255), kRim(0, 200, 0), kInside(140, 90, 40);

std::string marker_manifest(int border) {
  return R"({"tilesets": [{"id": 3, "file": "tilesets/3.png", "frame_width": 64, "frame_height": 64, "border": )" +
         std::to_string(border) + "}]}";
}

void write_marker_tileset(const qv::test::TestContainer& c, int border) {
  sf::Image sheet;
  sheet.create(192, 192, kMarker);
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x)
      sheet.setPixel(64 + x, 64 + y, (x == 0 || y == 0 || x == 63 || y == 63) ? kRim : kInside);
  res::with_frame_borders(sheet, 64, 64, border).saveToFile((c.root / "tilesets/3.png").string());
}

bool is_marker(sf::Color p) { return p.r > 200 && p.g < 80 && p.b > 200; }

// A wall of tiles of the middle frame seen through cameras on whole, half and odd sub-pixel
// positions at several zooms (the level-1 camera stands on half pixels): no pixel of a
// neighbouring frame reaches the screen, and the tiles meet without gaps.
TEST(EngineWindow, TilesShowNoPixelOfTheirNeighbourFramesAtAnyCameraPositionOrZoom) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  qv::test::TestContainer c(marker_manifest(res::kFrameBorder));
  write_marker_tileset(c, res::kFrameBorder);
  struct View {
    float x, y, zoom;
  };
  std::vector<View> views;
  for (float zoom : {1.0f, 1.5f, 0.75f, 2.0f, 1.3f})
    for (float frac : {0.5f, 0.0f, 0.25f, 0.73f}) views.push_back({-60.5f + frac, 17.0f + frac, zoom});
  const float x0 = 100, y0 = 80;  // top-left corner of the wall, 8 x 5 tiles
  for (const View& v : views) {
    const std::string label = "camera (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ") zoom " +
                              std::to_string(v.zoom);
    std::string shot = (c.root / "tiles.png").string();
    window_shooting(shot, "2");
    EngineInit(c.path().c_str());
    for (int frame = 1; frame <= 2; ++frame) {
      Camera(v.x, v.y, v.zoom, v.zoom, 0);
      SetLayer(1);
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 8; ++i) DrawTiled(3, 4, x0 + 64 * i + 32, y0 + 64 * j + 32, 1, 1, 0, 0xFFFFFFFF);
      // Mirrored and stretched, as the enemies are drawn.
      DrawTiled(3, 4, x0 + 200, y0 + 420, -1.25f, 1.5f, 0, 0xFFFFFFFF);
      EngineProcess();
    }
    qv::headless::reset();
    sf::Image img;
    ASSERT_TRUE(img.loadFromFile(shot)) << label;
    int markers = 0, gaps = 0;
    // Screen pixel (px, py) shows world point centre + (p + 0.5 - half screen) / zoom.
    auto world_x = [&](unsigned px) { return v.x + 640 + (px + 0.5f - 640) / v.zoom; };
    auto world_y = [&](unsigned py) { return v.y + 360 + (py + 0.5f - 360) / v.zoom; };
    for (unsigned py = 0; py < img.getSize().y; ++py)
      for (unsigned px = 0; px < img.getSize().x; ++px) {
        const sf::Color p = img.getPixel(px, py);
        markers += is_marker(p);
        const float wx = world_x(px), wy = world_y(py);
        const bool inside_wall = wx > x0 + 1 && wx < x0 + 512 - 1 && wy > y0 + 1 && wy < y0 + 320 - 1;
        if (inside_wall && p != kRim && p != kInside) ++gaps;
      }
    EXPECT_EQ(markers, 0) << label << ": pixels of a neighbouring frame";
    EXPECT_EQ(gaps, 0) << label << ": pixels between the tiles";
  }
}


// The game on the virtual display without an audio device, through the welcome screens
// and the first level to the quit request.
ChildRun play_to_quit() {
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("qv-noaudio-script-" + std::to_string(getpid()) + ".txt");
  std::ofstream(script) << "1 tap Enter\n3 tap Enter\n40 close\n";
  const ChildRun r = run_without_audio({"./game"}, {"QV_INPUT_SCRIPT=" + script.string()});
  std::filesystem::remove(script);
  return r;
}

// The game itself on the window back end without an audio device: the welcome screens,
// the first level, the quit request, and the end of main with the engine torn down
// before the statics (under the sanitizers: no report).
TEST(EngineWindow, TheGameWithoutAnAudioDeviceEndsCleanlyAfterOneWarning) {
  NEED_DISPLAY();
  ASSERT_TRUE(std::filesystem::exists("game")) << "run from the build folder";
  const ChildRun r = play_to_quit();
  EXPECT_EQ(r.status, 0) << "-2: hung; -3: flooded the error stream; 139: crashed\n" << r.err.substr(0, 4000);
  EXPECT_EQ(error_lines(r.err), kOneWarning) << r.err.substr(0, 4000);
}

// Test programs run side by side, each with an X server of its own. Another program's
// server, already up on the number this one's process id would suggest, must not be
// taken for this program's: when that server goes away, this program's display stays.
TEST(EngineWindow, TheTestDisplayOutlivesAnotherProgramsServer) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(std::filesystem::exists("game")) << "run from the build folder";
  const std::string other = ":" + std::to_string(70 + getpid() % 200);
  const pid_t server = spawn_xvfb({other});
  ASSERT_GT(server, 0);
  const std::filesystem::path socket = "/tmp/.X11-unix/X" + other.substr(1);
  for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool other_up = std::filesystem::exists(socket);
  const bool ours = display_started();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_TRUE(other_up) << "the other server did not start on " << other;
  ASSERT_TRUE(ours) << "Xvfb did not start";
  EXPECT_NE(std::string(getenv("DISPLAY")), other);
  const ChildRun r = play_to_quit();
  EXPECT_EQ(r.status, 0) << "-2: hung; -3: flooded the error stream; 139: crashed\n" << r.err.substr(0, 4000);
}

}  // namespace
