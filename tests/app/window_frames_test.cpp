// What the window shows around every kind of story screen, read back from the virtual
// display after each frame step as a player would see it: never a black frame, and a
// closed screen stays up until a whole frame of the level replaces it.
#include "app/run_game.h"
#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/globals.h"
#include "qv/headless.h"
#include "support/virtual_display.h"
#include "support/world_support.h"
#include "game_helpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// One frame as the display shows it.
struct Shown {
  int64_t frame = 0;
  bool story = false;    // a story screen's frame step (the world stands still)
  uint64_t pixels = 0;   // a hash of every pixel
  double lit = 0;        // share of the pixels that are not black
};

// Reads the screen of the virtual display through a connection of its own: what the X
// server holds is what a player would see, whatever the window's graphics did.
class DisplayReader {
 public:
  DisplayReader() : dpy_(XOpenDisplay(nullptr)) {}
  ~DisplayReader() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  DisplayReader(const DisplayReader&) = delete;
  DisplayReader& operator=(const DisplayReader&) = delete;
  bool ok() const { return dpy_ != nullptr; }

  Shown read(int64_t frame, bool story) const {
    Shown s{frame, story, 1469598103934665603ull, 0};
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), 0, 0, 1280, 720, AllPlanes, ZPixmap);
    if (!img) return s;
    int64_t lit = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        const unsigned long p = XGetPixel(img, x, y) & 0xFFFFFFul;
        s.pixels = (s.pixels ^ p) * 1099511628211ull;
        lit += p != 0;
      }
    s.lit = static_cast<double>(lit) / (static_cast<double>(img->width) * img->height);
    XDestroyImage(img);
    return s;
  }

 private:
  Display* dpy_;
};

// A frame a player would take for a black one: nearly no pixel lit.
bool black(const Shown& s) { return s.lit < 0.01; }

// One way into a story screen from a running level, and the frames it shows.
struct Opening {
  const char* kind;
  std::function<void(ECS::World&)> open;
};

}  // namespace

TEST(FramesInAWindow, AClosedStoryScreenStaysUntilAWholeFrameOfTheLevelReplacesIt) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  setenv("ALSOFT_DRIVERS", "null", 1);
  const DisplayReader reader;
  ASSERT_TRUE(reader.ok()) << "no connection to the virtual display";
  qv::headless::reset_window();
  qv::headless::set_script(test_game::enter_taps());
  std::vector<Shown> shown;
  // Called inside every frame step, once the frame is on the display.
  qv::headless::set_frame_input([&](int64_t frame, qv::headless::FrameInput&) {
    shown.push_back(reader.read(frame, EngineGet(engine_set::kWorldSpeed) == 0));
  });

  const std::vector<Opening> openings = {
      {"welcome", [](ECS::World&) {}},  // the welcome screens close before the first level's first frame
      {"pickup",
       [](ECS::World& w) {
         const std::vector<Entity> loot = test_support::holders_of<Lootable>(w);
         ASSERT_FALSE(loot.empty()) << "level 1 of this seed has no loot";
         PlayerHitLootEvent touch;
         touch.entity_a = player_list().front();
         touch.entity_b = loot.front();
         w.new_entity().add(touch);
       }},
      {"level change", [](ECS::World& w) { w.new_entity().add(NextLevel{}); }},
      {"rescue",
       [](ECS::World&) {
         player_list().front().set(DeathCause{.cause = 0});
         player_list().front().add(RestartLevel{});
       }},
  };
  StartOptions options;
  options.seed = std::make_pair(7u, 11u);
  Game game = start_game(options);
  std::vector<size_t> starts;
  for (size_t k = 0; k < openings.size(); ++k) {
    starts.push_back(k == 0 ? 0 : shown.size());  // the welcome screens come inside start_game
    openings[k].open(*game.world);
    for (int f = 0; f < 4; ++f) ASSERT_TRUE(run_frame(game)) << openings[k].kind;
  }
  qv::headless::set_frame_input({});
  qv::headless::reset();  // closes the window
  starts.push_back(shown.size());

  for (size_t k = 0; k < openings.size(); ++k) {
    const std::string kind = openings[k].kind;
    size_t last = starts[k + 1];
    for (size_t n = starts[k]; n < starts[k + 1]; ++n)
      if (shown[n].story) last = n;
    ASSERT_LT(last + 2, starts[k + 1]) << kind << ": no story screen, or too few frames after it";
    EXPECT_FALSE(black(shown[last])) << kind << ": the screen itself, frame " << shown[last].frame;
    EXPECT_EQ(shown[last + 1].pixels, shown[last].pixels)
        << kind << ": frame " << shown[last + 1].frame << " replaces the screen before the level has drawn a whole frame"
        << " (lit " << shown[last + 1].lit << ")";
    EXPECT_NE(shown[last + 2].pixels, shown[last].pixels) << kind << ": the level's frame " << shown[last + 2].frame;
    EXPECT_FALSE(black(shown[last + 2])) << kind << ": the level's frame " << shown[last + 2].frame;
  }
  std::string blacks;
  for (const Shown& s : shown)
    if (black(s)) {
      blacks += ' ';
      blacks += std::to_string(s.frame);
    }
  EXPECT_EQ(blacks, "") << "black frames";
}
