// The projectile made from a throw request, the delay between throws, and flowers
// killing the dead.
#include "support/items_world.h"
#include "gameplay/throwing.h"

namespace {

using Throwing = G2World;

// The defaults, 30 frames of delay and a speed of 500, suit the tests that look at neither;
// material is what tells a flower (7) from a hook (3).
ShouldThrow request(double tx, double ty, int32_t material, int32_t delay = 30, double speed = 500) {
  return ShouldThrow{.target_x = tx, .target_y = ty, .delay = delay, .material = material, .speed = speed};
}

Entity projectile(ECS::World& world) {
  // The projectile is found by its request for a body, so this must be called while that request
  // is still pending. If there is none the test is marked failed and an empty Entity is returned.
  const auto e = world.pool<PhysicsBodyAddRequest>().first_entity();
  EXPECT_TRUE(e.has_value());
  return e.value_or(Entity{});
}

TEST_F(Throwing, FlowerLeavesTheThrowerTowardTheTargetAtItsSpeed) {
  // The tick is set because the flower's ready_tick is counted from it: 500 + 60 = 560.
  set_tick(500);
  const Entity p = make_player(100, 200);
  p.add(request(400, 600, 7));
  run<ThrowingSystem>();
  EXPECT_EQ(p.get<ThrowDelay>().ticks, 30);
  const Entity f = projectile(world);
  EXPECT_TRUE(f.has<PartOfLevel>());
  EXPECT_FALSE(f.has<RopeUser>());
  EXPECT_EQ(f.get<RenderPosition>().x, 0.0f);
  EXPECT_EQ(f.get<RenderRotation>().angle, 0.0f);
  EXPECT_EQ(f.get<RenderSprite>().sprite.resource, 7);
  EXPECT_EQ(f.get<WillBeLootable>().kind, 2);
  EXPECT_EQ(f.get<WillBeLootable>().ready_tick, 560);
  const PhysicsBodyAddRequest body = f.get<PhysicsBodyAddRequest>();
  EXPECT_EQ(body.material, 7);
  EXPECT_EQ(body.x, 100.0);
  EXPECT_EQ(body.y, 200.0);
  EXPECT_EQ(f.get<PhysicsPositionComponent>().x, 0.0);
  // The start position travels in the body request and the velocity in this separate one, whose
  // own x stays 0. The whole list is fetched so that a second launch would be noticed.
  const auto launch = all_of<PhysicsPositionRequest>(f);
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_EQ(launch[0].mode, 3);
  EXPECT_DOUBLE_EQ(launch[0].vx, 300.0);  // 500 along (300, 400) / 500
  EXPECT_DOUBLE_EQ(launch[0].vy, 400.0);
  EXPECT_EQ(launch[0].x, 0.0);
  for (bool flag : launch[0].flags) EXPECT_FALSE(flag);
}

TEST_F(Throwing, HookCarriesTheRopeAndNoPicture) {
  const Entity p = make_player(100, 200);
  // The target is straight along y, an offset of (0, -200), so the whole speed of 900 goes into a
  // negative vy.
  p.add(request(100, 0, 3, 30, 900));
  run<ThrowingSystem>();
  const Entity h = projectile(world);
  EXPECT_TRUE(h.has<RopeUser>());
  EXPECT_TRUE(h.has<PartOfLevel>());
  EXPECT_FALSE(h.has<RenderSprite>());
  EXPECT_FALSE(h.has<RenderPosition>());
  EXPECT_FALSE(h.has<WillBeLootable>());
  EXPECT_EQ(h.get<PhysicsBodyAddRequest>().material, 3);
  const auto launch = all_of<PhysicsPositionRequest>(h);
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_DOUBLE_EQ(launch[0].vx, 0.0);
  EXPECT_DOUBLE_EQ(launch[0].vy, -900.0);
}

TEST_F(Throwing, AThrowAtTheThrowersOwnPositionGetsNoVelocity) {
  const Entity p = make_player(100, 200);
  // The offset has length zero and so no direction; dividing by that length would give NaN
  // velocities. The projectile is still made, at rest.
  p.add(request(100, 200, 7));
  run<ThrowingSystem>();
  const auto launch = all_of<PhysicsPositionRequest>(projectile(world));
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_EQ(launch[0].vx, 0.0);
  EXPECT_EQ(launch[0].vy, 0.0);
}

TEST_F(Throwing, TheDelayBlocksThrowsForItsNumberOfFrames) {
  for (const int32_t delay : {30, 1, 0}) {
    player_list().clear();
    const Entity p = make_player(0, 0);
    std::vector<int> thrown;
    // 65 frames are enough for throws at 0, 30 and 60 and stop short of one at 90.
    for (int frame = 0; frame < 65; ++frame) {
      // Throws are seen as a rise in this count within the frame, so requests left from earlier
      // frames do not matter.
      const int32_t before = world.count<PhysicsBodyAddRequest>();
      // A request in every frame, as a held-down button would make if it could.
      if (!p.has<ThrowDelay>()) p.add(request(10, 0, 7, delay));
      // Throwing runs before reloading, so the frame of the throw already uses up one tick: 30
      // becomes 29 in frame 0, runs out in frame 29, and frame 30 can throw again. With the
      // systems swapped the gap would be a frame longer.
      run<ThrowingSystem>();
      run<ReloadingSystem>();
      if (world.count<PhysicsBodyAddRequest>() > before) thrown.push_back(frame);
      if (frame == 0 && delay == 30) {
        EXPECT_EQ(p.get<ThrowDelay>().ticks, 29);
      }
      end_frame();
    }
    const std::vector<int> expected =
        delay == 30 ? std::vector<int>{0, 30, 60} : [] {
          // A delay of 1 is used up in the frame of its own throw, so it blocks nothing and
          // behaves like 0: a throw in every frame.
          std::vector<int> all;
          for (int f = 0; f < 65; ++f) all.push_back(f);
          return all;
        }();
    EXPECT_EQ(thrown, expected) << delay;
  }
}

TEST_F(Throwing, NoThrowWithoutADrawnPosition) {
  const Entity p = world.new_entity().add(request(1, 1, 7));
  run<ThrowingSystem>();
  EXPECT_EQ(world.count<PhysicsBodyAddRequest>(), 0);
  // A request that could not be carried out must not cost the thrower a delay.
  EXPECT_FALSE(p.has<ThrowDelay>());
}

TEST_F(Throwing, AFlowerKillsTheEnemyItTouchesAndGoesOnce) {
  const Entity skeleton = world.new_entity();
  const Entity ghost = world.new_entity();
  const Entity dying = world.new_entity().add(EnemyDying{});
  const Entity dead = world.new_entity().add(EnemyDead{});
  const Entity flower = world.new_entity();
  const Entity other_flower = world.new_entity();
  contact<EnemyHitByFlower>(skeleton, flower);
  // The same pair is reported twice on purpose: a repeated contact must not add a second screen or
  // a second removal.
  contact<EnemyHitByFlower>(skeleton, flower);
  contact<EnemyHitByFlower>(ghost, flower);
  contact<EnemyHitByFlower>(dying, other_flower);
  contact<EnemyHitByFlower>(dead, other_flower);
  int64_t mark = 0;
  run<HitMonsters>();
  // Three contacts and two kills in one run still show a single screen.
  EXPECT_EQ(screens_since(mark), 1);
  EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::KilledMonster)));
  EXPECT_TRUE(skeleton.has<EnemyDying>());
  EXPECT_TRUE(ghost.has<EnemyDying>());
  // An enemy already dead must not be put back to dying.
  EXPECT_FALSE(dead.has<EnemyDying>());
  // One removal although the flower met two enemies in three contacts; this one destroys the
  // entity along with its body.
  ASSERT_EQ(all_of<PhysicsBodyRemoveRequest>(flower).size(), 1u);
  EXPECT_TRUE(flower.get<PhysicsBodyRemoveRequest>().destroy_entity);
  // A flower that meets only the dying and the dead stays.
  EXPECT_FALSE(other_flower.has<PhysicsBodyRemoveRequest>());
}

}  // namespace
