/*
 * Runs the position sync system alone in a small world and checks what it copies from the physics
 * position into the drawing components. SetUp adds the system to the group and initialises it
 * once. The tests then build entities, execute the group and read the drawing values back. Between
 * them they cover missing components, values a float can't hold, and the special values it can.
 */
#include "physics/position_sync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ecs/ecs.h"
#include "game/components.h"
#include "support/error_of.h"

namespace {

// The system in a group of its own, so that its filter decides what it visits.
class PositionSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    group.add_new<SyncPositionWithPhysicsSystem>();
    group.init();
  }
  // Must be declared before the group, which is built from it and has to be destroyed first.
  GameWorld world;
  ECS::Systems group{world};
};

TEST_F(PositionSyncTest, WritesOnlyTheDrawingValuesTheEntityHolds) {
  // The two 9s belong to fields that must not reach any drawing value.
  const PhysicsPositionComponent p{0, 0.1, -2.5, 9, 9, 45.25, 0};
  const Entity both = world.new_entity().add(p).add(RenderPosition{1, 1}).add(RenderRotation{1});
  const Entity rotation_only = world.new_entity().add(p).add(RenderRotation{1});
  const Entity position_only = world.new_entity().add(p).add(RenderPosition{1, 1});
  const Entity no_physics = world.new_entity().add(RenderPosition{1, 1}).add(RenderRotation{1});
  group.execute();
  EXPECT_EQ(both.get<RenderPosition>().x, 0.1f);  // the nearest Float32
  EXPECT_EQ(both.get<RenderPosition>().y, -2.5f);
  EXPECT_EQ(both.get<RenderRotation>().angle, 45.25f);
  EXPECT_EQ(rotation_only.get<RenderRotation>().angle, 45.25f);
  EXPECT_FALSE(rotation_only.has<RenderPosition>());
  EXPECT_EQ(position_only.get<RenderPosition>().y, -2.5f);
  EXPECT_FALSE(position_only.has<RenderRotation>());
  EXPECT_EQ(no_physics.get<RenderPosition>().x, 1.0f);
  EXPECT_EQ(no_physics.get<RenderRotation>().angle, 1.0f);
}

// 1e39 is finite but above the largest float, about 3.4e38. The x of 5 would fit, yet it must stay
// 1, so both coordinates have to be converted before either is stored.
TEST_F(PositionSyncTest, OutOfRangeCoordinateLeavesThePositionUnchanged) {
  const Entity e = world.new_entity().add(PhysicsPositionComponent{0, 5, 1e39, 0, 0, 0, 0}).add(RenderPosition{1, 2});
  EXPECT_EQ(error_of([&] { group.execute(); }), "Arithmetic overflow");
  EXPECT_EQ(e.get<RenderPosition>().x, 1.0f);
  EXPECT_EQ(e.get<RenderPosition>().y, 2.0f);

  // With the position removed, the angle is the one value left that can overflow.
  e.set(PhysicsPositionComponent{0, 0, 0, 0, 0, -1e39, 0}).remove<RenderPosition>().add(RenderRotation{3});
  EXPECT_THROW(group.execute(), ECS::Error);
  EXPECT_EQ(e.get<RenderRotation>().angle, 3.0f);
}

// Infinities and NaN have float counterparts, so the overflow check must let them through.
TEST_F(PositionSyncTest, InfinitiesAndNaNPassThrough) {
  const double inf = std::numeric_limits<double>::infinity();
  const Entity e = world.new_entity().add(PhysicsPositionComponent{0, -inf, std::nan(""), 0, 0, inf, 0});
  e.add(RenderPosition{}).add(RenderRotation{});
  group.execute();
  EXPECT_EQ(e.get<RenderPosition>().x, -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(e.get<RenderPosition>().y));
  EXPECT_EQ(e.get<RenderRotation>().angle, std::numeric_limits<float>::infinity());
}

}  // namespace
