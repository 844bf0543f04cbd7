// Skeletons and ghosts in the real physics world.
#include <cmath>

#include "support/scene_fixture.h"

namespace {

class EnemyScene : public Scene {
 public:
  // A harmless touch lets the ghost catch the player without ending the level.
  void begin(bool harmless = false) {
    start("enemies", 2, [&](GameConfig& c) {
      c.skeleton_chance = 1.0;
      if (harmless) c.monster_damage = 0;
    });
    skeleton = first_with<SkeletonAI>();
    ghost = first_with<GhostAI>();
  }
  int32_t tick() { return world().get_singleton<GameState>().tick; }
  Entity skeleton, ghost;
};

TEST_F(EnemyScene, SkeletonWaitsPatrolsAndTurnsWhenStuckAndAtWaypoints) {
  begin();
  const double spawn = skeleton.get<PhysicsPositionComponent>().x;
  for (int f = 0; f < 4; ++f) {
    ASSERT_TRUE(frame());
    EXPECT_TRUE(entries<PhysicsApplyForceRequest>(skeleton).empty()) << "tick " << tick();
  }
  ASSERT_TRUE(frame());
  EXPECT_EQ(tick(), 5);
  ASSERT_EQ(entries<PhysicsApplyForceRequest>(skeleton).size(), 1u);
  EXPECT_EQ(entries<PhysicsApplyForceRequest>(skeleton)[0].fx, game_config().enemy_force);

  // Right first, until the underside of the slope stops it: a turn without a waypoint.
  SkeletonAI last = skeleton.get<SkeletonAI>();
  std::vector<std::pair<SkeletonAI, double>> turns;  // the new state and where
  double rightmost = spawn;
  for (int f = 0; f < 2500 && turns.size() < 2; ++f) {
    ASSERT_TRUE(frame());
    const SkeletonAI ai = skeleton.get<SkeletonAI>();
    const PhysicsPositionComponent p = skeleton.get<PhysicsPositionComponent>();
    rightmost = std::max(rightmost, p.x);
    if (ai.direction != last.direction) {
      EXPECT_EQ(ai.last_turn_tick, tick());
      turns.push_back({ai, p.x});
    } else {
      EXPECT_EQ(skeleton.get<LookDirection>().left, ai.direction < 0);
    }
    last = ai;
  }
  ASSERT_EQ(turns.size(), 2u);
  // Stuck under the slope (its underside begins at column 20): no waypoint there.
  EXPECT_EQ(turns[0].first.direction, -1);
  EXPECT_GT(turns[0].second, 19 * T);
  EXPECT_LT(turns[0].second, 21 * T);
  EXPECT_GT(rightmost, spawn + 5 * T) << "it patrolled";
  // The waypoint 2 px left of the floor's first column turns it back.
  EXPECT_EQ(turns[1].first.direction, 1);
  EXPECT_LT(turns[1].second, 2 * T);
}

double distance(const PhysicsPositionComponent& a, const PhysicsPositionComponent& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(EnemyScene, GhostChasesWithinRangeAndReturnsHome) {
  begin(true);
  const InitialPosition spawn = ghost.get<InitialPosition>();
  // The player walks right under the ghost, then back to the far left.
  keys("30 down D\n290 up D\n291 down A\n700 up A\n", true);
  const double range = game_config().ghost_range;
  int chasing = 0;
  double closest = 1e18;
  for (int f = 0; f < 400; ++f) {
    ASSERT_TRUE(frame());
    const double d = distance(body(), ghost.get<PhysicsPositionComponent>());
    closest = std::min(closest, d);
    if (!ghost.has<InitialPosition>()) {
      ++chasing;
      EXPECT_LE(d, range + 10.0);
    }
  }
  EXPECT_GT(chasing, 30);
  EXPECT_LT(closest, range / 2) << "it came after him";
  frames(600);
  ASSERT_TRUE(ghost.has<InitialPosition>()) << "lost him: a home again";
  const InitialPosition home = ghost.get<InitialPosition>();
  const PhysicsPositionComponent g = ghost.get<PhysicsPositionComponent>();
  EXPECT_GT(distance(body(), g), range);
  EXPECT_LT(std::hypot(g.x - home.x, g.y - home.y), 4 * T) << "back near its home";
  // Heading home leaves it no sideways drift; gravity lets it hang a little below.
  EXPECT_LT(std::fabs(g.vx), 5.0);
  EXPECT_NE(home.x, spawn.x) << "the new home is where it lost him";
}

}  // namespace
