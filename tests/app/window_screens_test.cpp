// The story screens and the music through the window back end on a virtual X display:
// no line of text runs over a picture, and without an audio device the last screens
// run silently after one warning.
#include "engine/engine.h"
#include "app/program_reset.h"
#include "game/globals.h"
#include "qv/headless.h"
#include "qv/shutdown.h"
#include "story/modal.h"
#include "story/modal_texts.h"
#include "app/trees.h"
#include "support/virtual_display.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A screen rectangle, right and bottom open.
struct Box {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool empty() const { return right <= left || bottom <= top; }
  bool meets(const Box& o) const {
    return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool inside(const Box& o) const { return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom; }
  std::string text() const {
    char out[96];
    std::snprintf(out, sizeof out, "(%.0f, %.0f) - (%.0f, %.0f)", left, top, right, bottom);
    return out;
  }
};

// Where the visible pixels of the w x h area at (ax, ay) of `img` land when it is drawn
// centred at (x, y) with scale (sx, sy), as Sprite and DrawTiled draw.
Box visible_box(const sf::Image& img, int ax, int ay, int w, int h, float x, float y, float sx, float sy) {
  Box b;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (img.getPixel(unsigned(ax + c), unsigned(ay + r)).a == 0) continue;
      const float x0 = x + (c - w * 0.5f) * sx, x1 = x + (c + 1 - w * 0.5f) * sx;
      const float y0 = y + (r - h * 0.5f) * sy, y1 = y + (r + 1 - h * 0.5f) * sy;
      b.left = std::min({b.left, x0, x1}), b.right = std::max({b.right, x0, x1});
      b.top = std::min({b.top, y0, y1}), b.bottom = std::max({b.bottom, y0, y1});
    }
  return b;
}

// Every story screen's first frame through the window: no line of text runs over a picture
// (an item icon, the lady of the dead, the two hero figures), and where the paper panel lies
// under the text, the text stays on its paper.
TEST(StoryScreensInAWindow, NoLineOfTextRunsOverAPictureOrOffThePaper) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  setenv("ALSOFT_DRIVERS", "null", 1);
  const std::filesystem::path folder = "resources";
  std::ifstream manifest_file(folder / "manifest.json");
  ASSERT_TRUE(manifest_file) << "no resource container in " << std::filesystem::current_path();
  const nlohmann::json manifest = nlohmann::json::parse(manifest_file);
  auto entry = [&](const char* section, int64_t id) {
    for (const auto& e : manifest.at(section))
      if (e.at("id") == id) return e;
    ADD_FAILURE() << section << " " << id << " not in the container";
    return nlohmann::json::object();
  };
  auto image = [&](const nlohmann::json& e) {
    sf::Image img;
    EXPECT_TRUE(img.loadFromFile((folder / e.value("file", "")).string())) << e.dump();
    return img;
  };

  qv::headless::reset_window();
  qv::headless::set_presented_record(true);
  qv::headless::set_frame_limit(1);  // from the first frame on, every screen is asked to close
  reset_program_globals();
  std::vector<std::vector<qv::headless::Call>> frames;
  {
    GameWorld world;
    auto root = build_root_systems(world);
    root->init();
    for (const int32_t id : modal_text_ids()) show_modal(id);
    frames = qv::headless::take_presented();
  }
  qv::headless::reset();
  const std::vector<int32_t> ids = modal_text_ids();
  ASSERT_EQ(frames.size(), ids.size()) << "one frame per screen";

  for (size_t n = 0; n < ids.size(); ++n) {
    const std::string screen = "screen " + std::to_string(ids[n]);
    std::vector<std::pair<std::string, Box>> pictures;
    Box paper{0, 0, 1280, 720};
    int lines = 0;
    for (const auto& c : frames[n]) {
      if (c.is("Sprite") && c.i(0) == res::kModalPicture) {
        // The paper begins inside the panel's 15-pixel frame.
        const sf::Image panel = image(entry("pictures", c.i(0)));
        paper = {float(c.f(0) - panel.getSize().x * 0.5 + 15), float(c.f(1) - panel.getSize().y * 0.5 + 15),
                 float(c.f(0) + panel.getSize().x * 0.5 - 15), float(c.f(1) + panel.getSize().y * 0.5 - 15)};
      } else if (c.is("Sprite")) {
        const sf::Image img = image(entry("pictures", c.i(0)));
        pictures.push_back({"picture " + std::to_string(c.i(0)),
                            visible_box(img, 0, 0, int(img.getSize().x), int(img.getSize().y), float(c.f(0)),
                                        float(c.f(1)), float(c.f(2)), float(c.f(3)))});
      } else if (c.is("DrawTiled")) {
        const nlohmann::json e = entry("tilesets", c.i(0));
        const int fw = e.value("frame_width", 1), fh = e.value("frame_height", 1), b = e.value("border", 0);
        const sf::Image img = image(e);
        const int columns = int(img.getSize().x) / (fw + 2 * b), f = int(c.i(1));
        pictures.push_back({"tileset " + std::to_string(c.i(0)) + " frame " + std::to_string(f),
                            visible_box(img, f % columns * (fw + 2 * b) + b, f / columns * (fh + 2 * b) + b, fw, fh,
                                        float(c.f(0)), float(c.f(1)), float(c.f(2)), float(c.f(3)))});
      }
    }
    for (const auto& c : frames[n]) {
      if (!c.is("DrawTextBoxed") || c.text.empty()) continue;
      ++lines;
      const Box ink{c.ink[0], c.ink[1], c.ink[0] + c.ink[2], c.ink[1] + c.ink[3]};
      ASSERT_FALSE(ink.empty()) << screen << ": \"" << c.text << "\" has no letters on the screen";
      EXPECT_TRUE(ink.inside(paper)) << screen << ": \"" << c.text << "\" at " << ink.text() << " leaves "
                                     << paper.text();
      for (const auto& [what, box] : pictures)
        EXPECT_FALSE(ink.meets(box)) << screen << ": \"" << c.text << "\" at " << ink.text() << " runs over "
                                     << what << " at " << box.text();
    }
    EXPECT_GT(lines, 0) << screen;
  }
}

// Run by the test below in a process of its own: the window back end without an audio
// device shows the last story screens, which ask for their track in every pass, asks
// for tracks again and again, and tears the engine down as the program does.
TEST(EngineWindowChild, LastScreensAndTracksWithoutAudio) {
  if (!std::getenv("QV_WINDOW_CHILD")) GTEST_SKIP() << "run by EngineWindow.WithoutAnAudioDevice...";
  qv::headless::reset_window();
  EngineInit("resources");
  font_table().put(FontRole::Modals, FontEntry{FontCreate(1, 36, 255, 0, 1.0f, 1.0f), 36, 255, 0, 1.0f, 1.0f});
  qv::headless::set_script("1 tap Enter\n3 tap Enter\n30 close\n");
  show_modal(Modal::Won3);
  for (const Modal m : {Modal::KilledByPressure, Modal::KilledBySpikes, Modal::KilledByMonster}) show_modal(m);
  EXPECT_EQ(qv::headless::frame(), 33) << "Won3 leaves on the quit request only";
  for (int i = 0; i < 300; ++i) Music(3, 100.0f);
  Music(-1, 0.0f);
  Music(1, 100.0f);
  EXPECT_EQ(qv::headless::music_starts(), 2);
  qv::shutdown();
}

TEST(EngineWindow, WithoutAnAudioDeviceTheLastScreensRunSilentlyAfterOneWarning) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(display_started()) << "Xvfb did not start";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ChildRun r = run_without_audio(
      {self, "--gtest_filter=EngineWindowChild.LastScreensAndTracksWithoutAudio"}, {"QV_WINDOW_CHILD=1"});
  EXPECT_EQ(r.status, 0) << "-2: hung; -3: flooded the error stream; 139: crashed\n" << r.err.substr(0, 4000);
  EXPECT_EQ(error_lines(r.err), kOneWarning) << r.err.substr(0, 4000);
}
}  // namespace
