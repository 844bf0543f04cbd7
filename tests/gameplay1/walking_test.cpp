/*
 * Checks how walk keys, speed and footing turn into one force, one hold request or nothing for a
 * player. Each test puts entities in a shared world, runs one or more systems by hand, and reads
 * back the requests or components they leave. Input events sit on a separate entity, are copied to
 * the player, and then steer both his walking and his facing, so the copying step must run before
 * the other two. Ending the frame drops the events and requests, which lets a test play several
 * frames in a row.
 */
#include "gameplay/floors.h"
#include "gameplay/walking.h"
#include "support/gameplay_world.h"
#include "support/error_of.h"

namespace {

class Walking : public GameplayWorld {
 protected:
  // The body moves 3.0 faster than the given speed and 0.5 against 0.25 vertically, as if the
  // floor itself moved at (3.0, 0.25). The two velocities differ so that a system reading the
  // wrong one gives a wrong number.
  Entity make_player(double vx, bool standing) {
    Entity p = world.new_entity();
    p.add<ReceiveMoveEvents>();
    p.add<PhysicsBodyComponent>({0, 7});
    p.add<PhysicsPositionComponent>({0, 320.0, 200.0, vx + 3.0, 0.5, 0, 0});
    p.add<PlayerSpeed>({vx, 0.25});
    p.add<LookDirection>({false});
    if (standing) p.add<IsStanding>();
    return p;
  }
};

enum class Expect { Nothing, Force, Hold };

// The fx value is compared only in rows that expect a force. In the others it is a filler 0.
struct MoveCase {
  const char* name;
  int32_t direction;  // 0: no walk key
  double vx;          // PlayerSpeed.vx
  bool standing, ramp, crawling, rope;
  Expect expect;
  double fx;
};

// walk 100, air 30, stop 80, speed limit 50, brake scale 20, hold below 2
const MoveCase kMoveCases[] = {
    {"walk right at the limit", 1, 50.0, true, false, false, false, Expect::Force, 100},
    {"walk right over the limit", 1, 50.001, true, false, false, false, Expect::Nothing, 0},
    {"walk left at the limit", -1, -50.0, true, false, false, false, Expect::Force, -100},
    {"walk left over the limit", -1, -50.5, true, false, false, false, Expect::Nothing, 0},
    {"reverse while fast", -1, 400.0, true, false, false, false, Expect::Force, -100},
    {"walk in the air", 1, 0.0, false, false, false, false, Expect::Force, 30},
    {"no key in the air", 0, 30.0, false, false, false, false, Expect::Nothing, 0},
    {"rest", 0, 0.0000005, true, false, false, false, Expect::Nothing, 0},
    {"brake grows with speed", 0, 10.0, true, false, false, false, Expect::Force, -40},
    {"brake at the hold bound", 0, -2.0, true, false, false, false, Expect::Force, 8},
    {"brake at full force", 0, -30.0, true, false, false, false, Expect::Force, 80},
    {"brake with rope out", 0, 10.0, true, false, false, true, Expect::Nothing, 0},
    {"hold on level ground", 0, 1.0, true, false, false, false, Expect::Hold, 0},
    {"no hold on a ramp", 0, 1.0, true, true, false, false, Expect::Nothing, 0},
    {"no hold while crawling", 0, -1.0, true, false, true, false, Expect::Nothing, 0},
    {"no hold with rope out", 0, 1.0, true, false, false, true, Expect::Nothing, 0},
};

// Brake forces follow from the settings above the table: 80 * 10 / 20 = 40 against a speed of 10,
// and 80 * 2 / 20 = 8 at the hold bound, where braking still applies. A speed of 30 would give
// 120, so it is capped at 80.
TEST_F(Walking, DecisionTable) {
  for (const MoveCase& c : kMoveCases) {
    SCOPED_TRACE(c.name);
    Entity p = make_player(c.vx, c.standing);
    if (c.direction != 0) p.add<MovePlayerEvent>({c.direction});
    if (c.ramp) p.add<IsOnRamp>();
    if (c.crawling) p.add<IsCrawling>();
    // The rope sits on an entity of its own, so its mere presence in the world changes the result,
    // not a mark on the player.
    if (c.rope) world.new_entity().add<RopeUser>();
    run<MovePlayerSystem>();
    const auto f = forces(p);
    const auto h = positions(p);
    switch (c.expect) {
      case Expect::Nothing:
        EXPECT_TRUE(f.empty());
        EXPECT_TRUE(h.empty());
        break;
      case Expect::Force:
        // The size is asserted before indexing, so a missing request ends the test instead of
        // reading past the vector.
        ASSERT_EQ(f.size(), 1u);
        EXPECT_DOUBLE_EQ(f[0].fx, c.fx);
        EXPECT_EQ(f[0].fy, 0.0);
        EXPECT_TRUE(h.empty());
        break;
      case Expect::Hold:
        EXPECT_TRUE(f.empty());
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(h[0].mode, 1);
        EXPECT_EQ(h[0].x, 320.0);
        EXPECT_EQ(h[0].y, 200.0);
        // Stopped relative to the floor: the body velocity less the relative speed.
        EXPECT_DOUBLE_EQ(h[0].vx, 3.0);
        EXPECT_DOUBLE_EQ(h[0].vy, 0.25);
        break;
    }
    // All rows share one world. A rope or player left over here would change the outcome of the
    // next row.
    p.destroy();
    world.pool<RopeUser>().clear();
    end_frame();
  }
}

TEST_F(Walking, PlayerWithoutSpeedIsNotMoved) {
  Entity p = make_player(0, true);
  p.remove<PlayerSpeed>();
  p.add<MovePlayerEvent>({1});
  run<MovePlayerSystem>();
  EXPECT_TRUE(forces(p).empty());
}

// The same input entity and player go through four frames, so the facing checked in the third is
// the one left by the second.
TEST_F(Walking, KeysReachThePlayerAndTurnHim) {
  Entity input = world.new_entity();
  Entity p = make_player(0, true);
  // Only the jump key: the player gets the jump and no walk.
  input.add<JumpPlayerEvent>();
  run<ReactPlayerSystem>();
  EXPECT_TRUE(p.has<JumpPlayerEvent>());
  EXPECT_FALSE(p.has<MovePlayerEvent>());
  end_frame();

  input.add<MovePlayerEvent>({-1});
  run<ReactPlayerSystem>();
  ASSERT_TRUE(p.has<MovePlayerEvent>());
  EXPECT_EQ(p.get<MovePlayerEvent>().direction, -1);
  run<TurnPlayerSystem>();
  EXPECT_TRUE(p.get<LookDirection>().left);
  end_frame();

  // No key: nothing copied, facing kept.
  run<ReactPlayerSystem>();
  run<TurnPlayerSystem>();
  EXPECT_FALSE(p.has<MovePlayerEvent>());
  EXPECT_TRUE(p.get<LookDirection>().left);

  input.add<MovePlayerEvent>({1});
  run<ReactPlayerSystem>();
  run<TurnPlayerSystem>();
  EXPECT_FALSE(p.get<LookDirection>().left);
}

// Both entities can receive move events, but only one holds one. It must not spread from player to
// player.
TEST_F(Walking, PlayerHoldingEventsIsNotTakenForTheInput) {
  Entity p = make_player(0, true);
  Entity other = make_player(0, true);
  p.add<MovePlayerEvent>({-1});
  run<ReactPlayerSystem>();
  EXPECT_FALSE(other.has<MovePlayerEvent>());
}

// The system is built by hand and passed to run as an object, and its first step must stop with
// this exact message.
TEST_F(Walking, StepBeforeInitFails) {
  make_player(0, true);
  ReactPlayerSystem system(world);
  EXPECT_EQ(error_of([&] { run(system); }), "ReactPlayerSystem#input_events cannot be nil");
}

TEST_F(Walking, SpeedIsRelativeToTheMovingFloor) {
  Entity p = make_player(0, true);
  p.add<CheckStand>();
  // Without a relative speed, the body's 52.0 is taken unchanged. With (-50.0, 1.0) added, the
  // result is 52 - 50 = 2 and -1 + 1 = 0.
  p.set<PhysicsPositionComponent>({0, 0, 0, 52.0, -1.0, 0, 0});
  run<CalculatePlayerSpeed>();
  EXPECT_EQ(p.get<PlayerSpeed>().vx, 52.0);
  p.add<RelativeSpeed>({-50.0, 1.0});
  run<CalculatePlayerSpeed>();
  EXPECT_DOUBLE_EQ(p.get<PlayerSpeed>().vx, 2.0);
  EXPECT_DOUBLE_EQ(p.get<PlayerSpeed>().vy, 0.0);
}

}  // namespace
