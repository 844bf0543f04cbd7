// The view's arithmetic and its hand-over to the engine.
#include <cmath>
#include <limits>

#include "render/camera.h"
#include "render/render_fixture.h"
#include "support/error_of.h"

namespace {

using Strings = std::vector<std::string>;

// The corner is the position minus half the extent, taken in floating point: 500 - 800/2 = 100.
// The extent 801 shows that an odd size keeps its half, giving -400.5 and not -400.
TEST(CameraArithmetic, CornerIsPositionLessHalfTheExtent) {
  EXPECT_EQ(camera_corner(500.0f, 800), 100.0f);
  EXPECT_EQ(camera_corner(300.0f, 600), 0.0f);
  EXPECT_EQ(camera_corner(0.0f, 801), -400.5f);
}

// The fraction is cut toward zero before the half is added, so -9.4 becomes -9 and then -8.5,
// where rounding down would give -9.5. Both 0.2 and -0.7 are cut to 0 and land on 0.5.
TEST(CameraArithmetic, IntroSnappingTruncatesTowardZeroThenAddsHalf) {
  const struct {
    float in, out;
  } cases[] = {{100.7f, 100.5f}, {0.2f, 0.5f}, {-9.4f, -8.5f}, {-0.7f, 0.5f}, {0.0f, 0.5f}, {-3.0f, -2.5f}};
  for (const auto& c : cases) EXPECT_EQ(snap_to_half_pixel(c.in), c.out) << c.in;
}

TEST(CameraArithmetic, SnappingWithoutAnInt32TruncationIsAnOverflow) {
  // 2147483648 is one more than the largest int32, and -2147483904 is the next float below the
  // smallest one, so the first two values sit just past either end of the range.
  for (float v : {2147483648.0f, -2147483904.0f, 1e20f, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity()})
    EXPECT_EQ(error_of([&] { snap_to_half_pixel(v); }), "Arithmetic overflow") << v;
  // The smallest int32 itself still converts. The added half is lost because neighbouring floats
  // are 128 apart or more at this size.
  EXPECT_EQ(snap_to_half_pixel(-2147483648.0f), -2147483648.0f);
}

class CameraTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A level other than 1, since level 1 turns on the half-pixel snapping that would shift the
    // exact corners expected here.
    world.new_entity().set(GameLevel{2});
  }
  CameraPosition camera() const { return world.get_singleton<CameraPosition>(); }
};

TEST_F(CameraTest, StartValueIsHandedToTheEngineEveryFrame) {
  auto& g = group<CameraSystem>();
  g.execute();
  g.execute();
  EXPECT_EQ(drawn({"Camera"}), (Strings{"Camera 0 0 1 1 0", "Camera 0 0 1 1 0"}));
}

TEST_F(CameraTest, HandOverBeforeCreationFails) {
  // Built directly and not through group(), so init has not run and the singleton does not exist
  // yet.
  CameraSystem s(world);
  EXPECT_EQ(error_of([&] { s.execute(); }), "CameraPosition was not created");
}

TEST_F(CameraTest, TrackedEntityEndsUpInTheMiddleWithTheTunedZoom) {
  // The engine's view is 1280 x 720.
  config.camera = 1.5;
  set_game_config(config);
  Entity player = world.new_entity();
  player.add(TrackingCamera{}).add(RenderPosition{740.0f, 660.0f}).add(RenderRotation{12.0f});
  // CameraSystem stands before TrackCameraSystem, as the frame delay checked below depends on it;
  // in the other order the tracked view would go out at once.
  auto& g = group<CameraSystem, TrackCameraSystem>();
  g.execute();
  const CameraPosition c = camera();
  // 740 - 1280/2 = 100, and 660 - 720/2 = 300 for y.
  EXPECT_EQ(c.x, 100.0f);
  EXPECT_EQ(c.y, 300.0f);
  EXPECT_EQ(c.zoom_x, 1.5f);
  EXPECT_EQ(c.zoom_y, 1.5f);
  EXPECT_EQ(c.rotation, 12.0f);
  // The engine got the start value this frame; the new view goes out with the next.
  g.execute();
  EXPECT_EQ(drawn({"Camera"}), (Strings{"Camera 0 0 1 1 0", "Camera 100 300 1.5 1.5 12"}));
}

TEST_F(CameraTest, IntroLevelSnapsToHalfPixels) {
  world.new_entity().set(GameLevel{1});
  // The corner comes out at (100.7, 0.2) before snapping, which cuts it to (100, 0) and adds the
  // half.
  world.new_entity().add(TrackingCamera{}).add(RenderPosition{740.7f, 360.2f});
  group<CameraSystem, TrackCameraSystem>().execute();
  EXPECT_EQ(camera().x, 100.5f);
  EXPECT_EQ(camera().y, 0.5f);
}

TEST_F(CameraTest, RotationWithoutPositionKeepsTheCornerAtTheOrigin) {
  config.camera = 2.0;
  set_game_config(config);
  world.new_entity().add(TrackingCamera{}).add(RenderRotation{-30.0f});
  group<CameraSystem, TrackCameraSystem>().execute();
  const CameraPosition c = camera();
  // No position means no corner is computed: centring on a position of zero would give -640 and
  // -360 instead.
  EXPECT_EQ(c.x, 0.0f);
  EXPECT_EQ(c.y, 0.0f);
  EXPECT_EQ(c.zoom_x, 2.0f);
  EXPECT_EQ(c.rotation, -30.0f);
}

TEST_F(CameraTest, Failures) {
  Entity tracked = world.new_entity();
  tracked.add(TrackingCamera{}).add(RenderPosition{1, 1});
  TrackCameraSystem track(world);
  // Before the camera exists.
  EXPECT_EQ(error_of([&] { track.process(tracked); }), "CameraPosition not present on entity " + tracked.inspect());
  CameraSystem(world).init();
  // A zoom beyond the Float32 range.
  config.camera = 1e39;
  set_game_config(config);
  EXPECT_EQ(error_of([&] { track.process(tracked); }), "Arithmetic overflow");
  // No tuning record loaded.
  clear_game_config();
  EXPECT_EQ(error_of([&] { track.process(tracked); }), "Nil assertion failed");
}

// Both entities write the same singleton, so the later one overwrites the earlier. The first would
// leave the corner at (0, 0), the second gives 650 - 640 = 10 and 370 - 360 = 10.
TEST_F(CameraTest, LastTrackedEntityWins) {
  world.new_entity().add(TrackingCamera{}).add(RenderPosition{640, 360});
  world.new_entity().add(TrackingCamera{}).add(RenderPosition{650, 370});
  group<CameraSystem, TrackCameraSystem>().execute();
  EXPECT_EQ(camera().x, 10.0f);
  EXPECT_EQ(camera().y, 10.0f);
}

}  // namespace
