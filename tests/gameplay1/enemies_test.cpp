/*
 * Checks how skeletons and ghosts animate, steer and die, one system step at a time. Each test
 * builds entities through the fixture, runs a system, and reads back either components or the
 * force and position requests that the step left on the entity. Ending the frame clears those
 * requests, so it has to come between steps that are checked separately. Skeleton timing depends
 * on the tick set by the test, and ghosts find their target through the shared player list.
 */
#include <cmath>
#include <limits>
#include <utility>

#include "game/player.h"
#include "gameplay/enemies.h"
#include "support/gameplay_world.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int>>;  // (drawn frame, frames shown)

// Run-length encodes the drawn frames: 5, 5, 5, 11 becomes {5, 3}, {11, 1}.
void record(Runs& runs, int32_t f) {
  if (!runs.empty() && runs.back().first == f)
    ++runs.back().second;
  else
    runs.push_back({f, 1});
}

class Enemies : public GameplayWorld {
 protected:
  // Starts out heading right (direction 1) with its last turn at tick 0 but looking left, so a
  // test can see the look direction being corrected.
  Entity skeleton(double vx = 0) {
    Entity e = world.new_entity();
    e.add<RenderTile>({3, 0, 0, 0});
    e.add<PhysicsBodyComponent>({5, 1});
    e.add<PhysicsPositionComponent>({0, 100, 100, vx, 0, 0, 0});
    e.add<LookDirection>({true});
    e.add<SkeletonAnimation>({0, 0});
    e.add<SkeletonAI>({1, 0});
    return e;
  }
  // The starting point doubles as the home position; tests that need a ghost without a home remove
  // that component.
  Entity ghost(double x, double y, double vx = 4, double vy = -2) {
    Entity e = world.new_entity();
    e.add<RenderTile>({0, 0, 0, 0});
    e.add<PhysicsBodyComponent>({6, 2});
    e.add<PhysicsPositionComponent>({0, x, y, vx, vy, 0, 0});
    e.add<LookDirection>({true});
    e.add<GhostAnimation>({0, 0});
    e.add<GhostAI>();
    e.add<InitialPosition>({x, y});
    return e;
  }
  Entity player_at(double x, double y) {
    Entity p = world.new_entity();
    p.add<PartOfLevel>();
    p.add<PhysicsPositionComponent>({0, x, y, 0, 0, 0, 0});
    player_list().push_back(p);
    return p;
  }
  // A missing request counts as zero force, which lets the waiting ticks share one table with the
  // pushing ones.
  double skeleton_force(Entity e) {
    const auto f = forces(e);
    EXPECT_LE(f.size(), 1u);
    return f.empty() ? 0.0 : f[0].fx;
  }
  // Reads the request before ending the frame, since afterwards it is gone. A missing request
  // fails the check but still returns a default value, so the caller never indexes an empty list.
  PhysicsPositionRequest flight(Entity g) {
    run<GhostAISystem>();
    const auto r = positions(g);
    EXPECT_EQ(r.size(), 1u);
    end_frame();
    return r.empty() ? PhysicsPositionRequest{} : r[0];
  }
};

TEST_F(Enemies, SkeletonWalkCycleAndDeath) {
  Entity e = skeleton();
  Runs runs;
  for (int i = 0; i < 75; ++i) {
    run<SkeletonAnimationSystem>();
    record(runs, e.get<RenderTile>().frame);
  }
  // 75 steps are 9 frames of 7, then 7 of frame 0, then 5 of frame 1 again. Frame 0 comes last
  // because the first step already leaves it, the timer being 0.
  Runs walking;
  for (int32_t f = 1; f <= 9; ++f) walking.push_back({f, 7});
  walking.push_back({0, 7});
  walking.push_back({1, 5});
  EXPECT_EQ(runs, walking);

  // Hit while showing frame 5 with timer 3.
  e.set<SkeletonAnimation>({5, 3});
  e.get_pointer<RenderTile>()->frame = 5;
  e.add<EnemyDying>();
  runs.clear();
  // The death takes 3 + 4 * 7 = 31 drawn steps and the 32nd marks the skeleton dead, so 40 is
  // ample and the loop ends by the break.
  for (int i = 0; i < 40; ++i) {
    run<SkeletonAnimationSystem>();
    if (e.has<EnemyDead>()) break;  // the step after frame 14's seventh
    record(runs, e.get<RenderTile>().frame);
  }
  EXPECT_EQ(runs, (Runs{{5, 3}, {11, 7}, {12, 7}, {13, 7}, {14, 7}}));
  EXPECT_TRUE(e.has<EnemyDead>());
  ASSERT_TRUE(e.has<PhysicsBodyRemoveRequest>());
  // Only the body goes; the entity stays in the world and keeps showing frame 14.
  EXPECT_FALSE(e.get<PhysicsBodyRemoveRequest>().destroy_entity);
  EXPECT_EQ(e.get<SkeletonAnimation>().frame, 14);
  run<SkeletonAnimationSystem>();
  EXPECT_EQ(e.get<RenderTile>().frame, 14);
}

TEST_F(Enemies, SkeletonWaitsFourTicksThenPushesTowardItsSpeed) {
  // enemy_force 5, enemy_speed 100
  struct Case {
    int32_t tick, direction;
    double vx;
    double force;
    bool left;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The force is +5 while vx is below direction * 100, otherwise -5. So -150 heading left is too
  // fast and gets +5, -99 gets -5, and exactly 100 heading right is already pushed back. NaN fails
  // the comparison and lands on the -5 side.
  const Case cases[] = {
      {1, -1, 0, 0, true},    {4, 1, 0, 0, false},   {5, 1, 0, 5, false},     {5, 1, 100, -5, false},
      {5, 1, 99.9, 5, false}, {5, -1, -150, 5, true}, {5, -1, -99, -5, true}, {5, 1, nan, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tick " << c.tick << " vx " << c.vx);
    set_tick(c.tick);
    Entity e = skeleton(c.vx);
    // The last turn is set to the current tick, which keeps the turn of a stuck skeleton out of
    // these cases.
    e.set<SkeletonAI>({c.direction, c.tick});
    // Starts with the opposite look, so the check passes only if the system writes it, even on
    // ticks without a force.
    e.set<LookDirection>({!c.left});
    run<SkeletonAISystem>();
    EXPECT_EQ(e.get<LookDirection>().left, c.left);
    EXPECT_EQ(skeleton_force(e), c.force);
    e.destroy();
    end_frame();
  }
}

TEST_F(Enemies, StuckSkeletonTurnsAfterSixtyOneTicks) {
  Entity e = skeleton(0);
  set_tick(60);
  run<SkeletonAISystem>();
  EXPECT_EQ(e.get<SkeletonAI>().direction, 1);
  end_frame();
  // The turn needs more than 60 ticks since the last one: 60 - 0 is not enough, 61 - 0 is.
  set_tick(61);
  run<SkeletonAISystem>();
  EXPECT_EQ(e.get<SkeletonAI>().direction, -1);
  EXPECT_EQ(e.get<SkeletonAI>().last_turn_tick, 61);
  EXPECT_EQ(skeleton_force(e), 5.0);  // this step still pushes the old way
  EXPECT_FALSE(e.get<LookDirection>().left);
  end_frame();
  // A dying skeleton is not steered.
  e.add<EnemyDying>();
  set_tick(200);
  run<SkeletonAISystem>();
  EXPECT_TRUE(forces(e).empty());
}

TEST_F(Enemies, WaypointTurnsAndDelaysTheStuckTurn) {
  Entity e = skeleton(0);
  Entity waypoint = world.new_entity();
  waypoint.add<SkeletonWaypoint>({-1});
  set_tick(200);
  // The waypoint gives the new direction and also restarts the wait at tick 200, so the stuck turn
  // comes at 261 and not at 260.
  contact<EnemyOnWaypoint>(e, waypoint, 0, 0);
  run<SkeletonTurnOnWaypoint>();
  EXPECT_EQ(e.get<SkeletonAI>().direction, -1);
  EXPECT_EQ(e.get<SkeletonAI>().last_turn_tick, 200);
  end_frame();
  set_tick(260);
  run<SkeletonAISystem>();
  EXPECT_EQ(e.get<SkeletonAI>().direction, -1);
  end_frame();
  set_tick(261);
  run<SkeletonAISystem>();
  EXPECT_EQ(e.get<SkeletonAI>().direction, 1);

  // A waypoint event whose second body is no waypoint.
  end_frame();
  contact<EnemyOnWaypoint>(e, world.new_entity(), 0, 0);
  EXPECT_THROW(run<SkeletonTurnOnWaypoint>(), std::exception);
}

// The request is the direction to the target times 120 / distance, minus half the current
// velocity. With the player 400 to the right, vx is 120 - 4 / 2 = 118 and vy is 0 + 2 / 2 = 1. A
// distance of exactly 400 still counts as in range.
TEST_F(Enemies, GhostChasesWithinRangeAndFliesHomeBeyond) {
  // ghost_speed 120, ghost_range 400
  player_at(400, 0);
  Entity g = ghost(0, 0, 4, -2);
  PhysicsPositionRequest r = flight(g);
  EXPECT_EQ(r.mode, 3);
  EXPECT_DOUBLE_EQ(r.vx, 120.0 - 2.0);
  EXPECT_DOUBLE_EQ(r.vy, 1.0);
  EXPECT_FALSE(g.has<InitialPosition>());  // a chasing ghost forgets its home
  EXPECT_FALSE(g.get<LookDirection>().left);

  // A hair beyond the range: home is the point just above where it lost him,
  // and the speed scale is measured to the player.
  g.set<PhysicsPositionComponent>({0, -0.001, 50, 4, -2, 0, 0});
  r = flight(g);
  const double d = std::hypot(400.001, 50.0);
  EXPECT_EQ(g.get<InitialPosition>().x, -0.001);
  EXPECT_EQ(g.get<InitialPosition>().y, 49.0);
  EXPECT_DOUBLE_EQ(r.vx, -2.0);
  EXPECT_DOUBLE_EQ(r.vy, -1.0 * 120.0 / d + 1.0);
}

// With no player position to measure to, 100000 stands in for the distance. The ghost has no home
// either, so it takes the point one above itself, y = 9, and vy becomes -0.0012 + 1.
TEST_F(Enemies, GhostWithoutAPlayerBodyFliesHome) {
  Entity p = player_at(0, 0);
  p.remove<PhysicsPositionComponent>();
  Entity g = ghost(10, 10, 4, -2);
  g.remove<InitialPosition>();
  const PhysicsPositionRequest r = flight(g);
  EXPECT_DOUBLE_EQ(r.vx, -2.0);
  EXPECT_DOUBLE_EQ(r.vy, -120.0 / 100000.0 + 1.0);
  EXPECT_EQ(g.get<InitialPosition>().y, 9.0);
}

// At distance zero, or with a NaN coordinate, the steering part has no usable value. It is left
// out, and only the damping by half the velocity, -2 and 1, is sent.
TEST_F(Enemies, GhostNeverSendsANonFiniteVelocity) {
  struct Case {
    const char* name;
    double px, py;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{"exactly on the player", 30, 40}, {"player position broken", nan, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list outlives the loop pass, so the previous case's player must go before the next is
    // added.
    player_list().clear();
    player_at(c.px, c.py);
    Entity g = ghost(30, 40, 4, -2);
    const PhysicsPositionRequest r = flight(g);
    EXPECT_EQ(r.vx, -2.0);
    EXPECT_EQ(r.vy, 1.0);
    g.destroy();
  }
}

TEST_F(Enemies, GhostWithNoLivePlayerFliesHome) {
  Entity g = ghost(0, 0, 0, 0);
  // Home is 100 above and the ghost is at rest, so vy is the steering part alone: -100 * 120 /
  // 100000 = -0.12.
  g.set<InitialPosition>({0, -100});
  // Empty list, then a player that a level build has destroyed.
  EXPECT_DOUBLE_EQ(flight(g).vy, -100.0 * 120.0 / 100000.0);
  Entity gone = player_at(0, -50);
  gone.destroy();
  EXPECT_FALSE(gameplay::find_player(world).has_value());
  EXPECT_DOUBLE_EQ(flight(g).vy, -100.0 * 120.0 / 100000.0);
  EXPECT_TRUE(g.has<InitialPosition>());
}

TEST_F(Enemies, HitGhostDiesAtOnceAndStopsAnimating) {
  player_at(0, 0);
  Entity g = ghost(10, 0);
  Runs runs;
  for (int i = 0; i < 20; ++i) {
    run<GhostAnimationSystem>();
    record(runs, g.get<RenderTile>().frame);
  }
  // Frame 1 lasts its full 11 steps; the 9 of frame 2 are only where the loop stops.
  EXPECT_EQ(runs, (Runs{{1, 11}, {2, 9}}));
  // Unlike the skeleton there is no death sequence: one AI step marks it dead, asks for the body's
  // removal and draws frame 9, which later steps of both systems leave alone.
  g.add<EnemyDying>();
  run<GhostAISystem>();
  EXPECT_TRUE(g.has<EnemyDead>());
  EXPECT_TRUE(g.has<PhysicsBodyRemoveRequest>());
  EXPECT_TRUE(positions(g).empty());
  EXPECT_EQ(g.get<RenderTile>().frame, 9);
  end_frame();
  for (int i = 0; i < 20; ++i) {
    run<GhostAnimationSystem>();
    run<GhostAISystem>();
  }
  EXPECT_EQ(g.get<RenderTile>().frame, 9);
  EXPECT_TRUE(positions(g).empty());
}

}  // namespace
