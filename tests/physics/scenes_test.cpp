// Whole-frame scenes in the real physics world with the game's tuning record.
#include <gtest/gtest.h>

#include "physics/materials.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class ScenesTest : public PhysicsFixture {
 protected:
  // The materials have to be declared before a body uses one, so start() runs here. The scenes
  // judge components and events rather than engine calls, so recording is turned off.
  void SetUp() override {
    PhysicsFixture::SetUp();
    start();
    qv::headless::set_recording(false);
  }
  // The body sits at (0, 0), so the corners given for the box are also its world coordinates.
  // Larger y is lower down: a floor from 100 to 160 has its top edge at 100.
  Entity ground(double x1, double y1, double x2, double y2, int32_t m = material::floor) {
    return with_body(m, 0, 0).add(PhysicsAddBoxShapeRequest{x1, y1, x2, y2});
  }
};

TEST_F(ScenesTest, PlayerDroppedOnAFloorLandsAndStandsReportingOneContactPerFrame) {
  const Entity floor = ground(-300, 100, 300, 160);
  const Entity player = with_body(material::player, 0, 0);
  int frames_with_contact = 0;
  for (int f = 0; f < 120; ++f) {
    frame();
    const ECS::Pool<PlayerOnFloorEvent>& p = world.pool<PlayerOnFloorEvent>();
    ASSERT_LE(p.count, 1) << "frame " << f;
    if (p.count == 1) {
      ++frames_with_contact;
      const PlayerOnFloorEvent e = p.data[0];
      EXPECT_EQ(e.entity_a, player);
      EXPECT_EQ(e.entity_b, floor);
      EXPECT_GT(e.normal_y, 0.99) << "frame " << f;
      EXPECT_LT(e.magnitude, 1e7) << "frame " << f;
    } else {
      // Once the player has touched the floor, a frame without a contact means it bounced or the
      // report was dropped.
      EXPECT_EQ(frames_with_contact, 0) << "lost the floor in frame " << f;
    }
    // Without this the next frame would count this frame's event again.
    clear_events();
  }
  // It fell for a while, then stood on the floor for the rest.
  EXPECT_GT(frames_with_contact, 60);
  // Fewer than 118 of 120 frames means at least three passed without contact, so the player really
  // fell first.
  EXPECT_LT(frames_with_contact, 118);
  // The body's centre comes to rest about 20 above the floor's top edge at 100.
  EXPECT_NEAR(player.get<PhysicsPositionComponent>().y, 80, 2);
}

TEST_F(ScenesTest, SkeletonPassesAWaypointReportingOnlyTheFirstContact) {
  ground(-200, 100, 800, 160);
  const Entity waypoint = ground(300, 36, 364, 100, material::enemy_waypoint);
  const Entity skeleton = with_body(material::enemy, 0, 70);
  int reports = 0;
  int touching_frames = 0;
  for (int f = 0; f < 180; ++f) {
    // Walked along as the skeleton AI does: a velocity change each frame.
    const PhysicsPositionComponent p = skeleton.get<PhysicsPositionComponent>();
    // The request holds a change, not a target: at a vx of 180 it asks for 20 more, which keeps
    // the speed near 200. Frame 0 is left out because the body is still only requested then.
    if (f > 0) skeleton.add(PhysicsPositionRequest{3, 0, 0, 200 - p.vx, 0, 0, 0, {}});
    frame();
    // Copies the live entries, the first count of the pool's data, before looping over them.
    for (const EnemyOnWaypoint& e : std::vector<EnemyOnWaypoint>(
             world.pool<EnemyOnWaypoint>().data.begin(),
             world.pool<EnemyOnWaypoint>().data.begin() + world.count<EnemyOnWaypoint>())) {
      EXPECT_EQ(e.entity_a, skeleton);
      EXPECT_EQ(e.entity_b, waypoint);
      ++reports;
    }
    const double x = skeleton.get<PhysicsPositionComponent>().x;
    // The waypoint spans x 300 to 364; with 25 to either side, contact is expected between 275 and
    // 389.
    if (x > 300 - 25 && x < 364 + 25) ++touching_frames;
    clear_events();
  }
  EXPECT_EQ(reports, 1);
  // Shows that the contact lasted several frames, so the single report isn't just the result of a
  // brief touch.
  EXPECT_GT(touching_frames, 5);
  EXPECT_GT(skeleton.get<PhysicsPositionComponent>().x, 364 + 25) << "the waypoint is not solid";
}

TEST_F(ScenesTest, PlayerSqueezedUnderAMovingPlatformReportsAHugeMagnitude) {
  ground(-300, 100, 300, 160);
  const Entity player = with_body(material::player, 0, 80);
  const Entity platform = with_body(material::moving_floor, 0, 0).add(PhysicsAddBoxShapeRequest{-100, -40, 100, 0});
  double largest_free = 0, largest_squeezed = 0;
  for (int f = 0; f < 150; ++f) {
    if (f == 30) platform.add(PhysicsPositionRequest{1, 0, 0, 0, 60, 0, 0, {}});  // starts going down
    frame();
    double largest = 0;
    const ECS::Pool<PlayerOnFloorEvent>& floor_events = world.pool<PlayerOnFloorEvent>();
    for (int32_t s = 0; s < floor_events.count; ++s) largest = std::max(largest, floor_events.data[s].magnitude);
    const ECS::Pool<PlayerOnMovingFloorEvent>& moving = world.pool<PlayerOnMovingFloorEvent>();
    for (int32_t s = 0; s < moving.count; ++s) {
      EXPECT_EQ(moving.data[s].entity_a, player);
      EXPECT_EQ(moving.data[s].entity_b, platform);
      largest = std::max(largest, moving.data[s].magnitude);
    }
    (f < 30 ? largest_free : largest_squeezed) = std::max(f < 30 ? largest_free : largest_squeezed, largest);
    clear_events();
  }
  EXPECT_LT(largest_free, 1e7);
  EXPECT_GT(largest_squeezed, 1e7);
}

}  // namespace
}  // namespace physics_test
