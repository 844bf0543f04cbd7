// Debug overlay: the toggle, the physics drawing, the allocation figure and the pool lines.
#include "game/globals.h"
#include "render/debug_overlay.h"
#include "render/render_fixture.h"
#include "support/error_of.h"

namespace {

using Strings = std::vector<std::string>;
using std::chrono::milliseconds;

// The overlay takes its clock and its heap figure from two callbacks that read `now` and `heap`,
// so a test sets time and allocation by assigning to these members.
class OverlayTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    auto g = std::make_unique<ECS::Systems>(world);
    overlay = &g->add_new<DrawDebugSystem>([this] { return now; }, [this] { return heap; });
    // Runs after the overlay has seen the request, so that one key press toggles once. A request
    // left in the world would be there again in the next frame.
    g->add_new<ECS::RemoveAllOf>(ECS::type_id<InvertDebugRender>);
    g->init();
    frame_group = std::move(g);
  }
  // One frame at `at` ms after creation; `toggle`: the P key went down.
  Strings frame(int64_t at, bool toggle = false) {
    now = milliseconds(at);
    if (toggle) world.new_entity().add(InvertDebugRender{});
    // Drops what was recorded before, so the result holds the calls of this frame alone.
    qv::headless::take_calls();
    frame_group->execute();
    return drawn();
  }
  // Returns the quoted text of the allocation line, or an empty string when the overlay drew none.
  std::string gc_line(const Strings& calls) const {
    for (const auto& c : calls)
      if (c.find("'GC: ") != std::string::npos) return c.substr(c.find('\''));
    return "";
  }
  std::string text(const std::string& t, float y) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "DrawText %d 800 %g '", debug_font, y);
    return buf + t + "'";
  }

  std::chrono::nanoseconds now{0};
  uint64_t heap = 1'000'000;
  DrawDebugSystem* overlay = nullptr;
  std::unique_ptr<ECS::Systems> frame_group;
};

TEST_F(OverlayTest, HiddenUntilToggledAndHiddenAgainByTheNextToggle) {
  EXPECT_EQ(frame(10), Strings{});
  const Strings on = frame(20, true);
  // Guards the four indexed reads below, as a failed ASSERT ends the test before them.
  ASSERT_GE(on.size(), 4u);
  EXPECT_EQ(on[0], "SetLayer 20");
  EXPECT_EQ(on[1], "DebugPhysicsRender");
  EXPECT_EQ(on[2], "SetLayer 100");
  EXPECT_EQ(on[3], text("GC: 0", 10));
  EXPECT_FALSE(frame(30).empty());
  EXPECT_EQ(frame(40, true), Strings{});
  EXPECT_EQ(frame(50), Strings{});
}

// The sample is the growth in bytes divided by 1000, fraction dropped, and is renewed when more
// than 1000 ms have passed since the last one. After the sample at 1001, the frame at 1900 is only
// 899 ms later and keeps 2500; the one at 2002 is 1001 ms later and turns 999 bytes into 0.
TEST_F(OverlayTest, AllocationFigureIsThousandsOfBytesOfTheLastIntervalOfOverASecond) {
  frame(0, true);
  heap += 2'500'000;
  EXPECT_EQ(gc_line(frame(1000)), "'GC: 0'");  // exactly one second: no sample yet
  EXPECT_EQ(gc_line(frame(1001)), "'GC: 2500'");
  heap += 999;
  EXPECT_EQ(gc_line(frame(1900)), "'GC: 2500'");
  EXPECT_EQ(gc_line(frame(2002)), "'GC: 0'");
  // A long time off: the first frame after switching back on shows all of it,
  // beyond what 32 bits hold.
  frame(2100, true);
  // 5 * 2^30 is 5368709120 bytes, hence 5368709 thousands.
  heap += 5ull << 30;
  EXPECT_EQ(gc_line(frame(600000, true)), "'GC: 5368709'");
}

TEST_F(OverlayTest, OneLinePerNonEmptyPoolInCatalogueOrder) {
  Entity e = world.new_entity();
  // Lines count components, not entities: this one entity accounts for all three Damage entries.
  e.add(RenderPosition{}).add(Damage{1}).add(Damage{2}).add(Damage{3});
  for (int i = 0; i < 3; ++i) e.add(RenderTile{});
  world.new_entity().add(RenderPosition{});
  world.new_entity().set(CameraPosition{});
  world.new_entity().set(GameState{});
  const Strings calls = frame(5, true);
  // The first four calls are the two layers, the physics drawing and the allocation line; the pool
  // lines follow, 12 units apart from 30 on.
  const Strings lines(calls.begin() + 4, calls.end());
  const Strings expected = {
      text("RenderTile: 3", 30),        text("RenderPosition: 2", 42), text("CameraPosition: 1", 54),
      text("InvertDebugRender: 1", 66), text("GameState: 1", 78),      text("Damage: 3", 90),
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(OverlayTest, MissingFontFails) {
  font_table().clear();
  EXPECT_EQ(error_of([&] { frame(5, true); }), "Missing hash key: Debug");
}

}  // namespace
