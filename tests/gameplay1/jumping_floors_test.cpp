/*
 * Checks the jump, landing, leaving-floor and moving-platform systems through the components and
 * requests they leave behind. The jump tests step whole frames and compare the vertical forces of
 * each, while the floor tests create contact events and look at the standing, ramp, crawling and
 * pressure marks on the player. The floor fixture builds on the jump fixture to reuse its player.
 * Upward force is negative.
 */
#include <cmath>
#include <limits>

#include "gameplay/floors.h"
#include "gameplay/jumping.h"
#include "support/gameplay_world.h"
#include "support/error_of.h"

namespace {

class Jumping : public GameplayWorld {
 protected:
  // The player begins on the ground, as a jump can only start while standing; floor tests that
  // check landing take the mark away first.
  Entity make_player() {
    Entity p = world.new_entity();
    p.add<PhysicsBodyComponent>({0, 1});
    p.add<CheckStand>();
    p.add<IsStanding>();
    return p;
  }
  // One frame of the jump systems with the key held or not.
  std::vector<double> frame(Entity p, bool held) {
    // The key press is an event that has to be added anew for each held frame; a frame without it
    // counts as a release.
    if (held) p.add<JumpPlayerEvent>();
    run<JumpPlayerSystem>();
    run<ResetJumpPlayerSystem>();
    std::vector<double> fy;
    for (const auto& f : forces(p)) {
      EXPECT_EQ(f.fx, 0.0);
      fy.push_back(f.fy);
    }
    end_frame();
    return fy;
  }
};

using Forces = std::vector<double>;

// Each boost is the smaller of 4 and what is left up to the maximum, plus gravity so that the lift
// is net. The accumulated force runs 10, 14, 18, 20, which makes the last boost 2 and then removes
// the accumulator.
TEST_F(Jumping, HeldKeyGivesTheBoostSequence) {
  Entity p = make_player();
  const double g = config.gravity;
  EXPECT_EQ(frame(p, true), Forces{-10});
  EXPECT_FALSE(p.has<IsStanding>());
  EXPECT_EQ(p.get<JumpPlayerAccumulator>().force, 10);
  EXPECT_EQ(frame(p, true), Forces{-(4 + g)});
  EXPECT_EQ(frame(p, true), Forces{-(4 + g)});
  EXPECT_EQ(frame(p, true), Forces{-(2 + g)});
  EXPECT_FALSE(p.has<JumpPlayerAccumulator>());
  // Top reached: no more force while in the air, however long the key is held.
  EXPECT_EQ(frame(p, true), Forces{});
}

TEST_F(Jumping, TappedKeyJumpsOnce) {
  Entity p = make_player();
  EXPECT_EQ(frame(p, true), Forces{-10});
  // Releasing the key drops the accumulator, so pressing again in the air finds neither a boost to
  // continue nor a floor to jump from.
  EXPECT_EQ(frame(p, false), Forces{});
  EXPECT_FALSE(p.has<JumpPlayerAccumulator>());
  EXPECT_EQ(frame(p, true), Forces{});
}

TEST_F(Jumping, HeldKeyJumpsAgainAfterLanding) {
  Entity p = make_player();
  // Four frames use up the whole boost. Standing is then put back by hand in place of a landing,
  // and the key was never released in between.
  for (int i = 0; i < 4; ++i) frame(p, true);
  p.add<IsStanding>();
  EXPECT_EQ(frame(p, true), Forces{-10});
}

TEST_F(Jumping, MaximumBelowTheStartForce) {
  config.player_max_jump_force = 7;
  // Changes to the config reach the systems only through this call, so it must come before the
  // first frame.
  apply_config();
  Entity p = make_player();
  frame(p, true);
  // X = 7 - 10 = -3: less lift than gravity, and the boost ends at once.
  EXPECT_EQ(frame(p, true), Forces{-(-3 + config.gravity)});
  EXPECT_FALSE(p.has<JumpPlayerAccumulator>());
}

TEST_F(Jumping, UnorderableBoostIsReported) {
  config.player_max_jump_force = std::numeric_limits<double>::quiet_NaN();
  apply_config();
  Entity p = make_player();
  // The first frame applies the start force without comparing anything; the maximum matters from
  // the second frame on, where 4.0 meets NaN.
  frame(p, true);
  p.add<JumpPlayerEvent>();
  EXPECT_EQ(error_of([&] { run<JumpPlayerSystem>(); }), "Comparison of 4.0 and NaN failed");
}

class Floors : public Jumping {
 protected:
  // Each contact gets a floor entity of its own. The default magnitude of 0 keeps pressure out of
  // tests that are about the normal alone.
  Entity floor_contact(Entity p, double nx, double ny, double magnitude = 0) {
    return contact<PlayerOnFloorEvent>(p, world.new_entity(), nx, ny, magnitude);
  }
};

struct LandCase {
  double nx, ny;
  bool standing, ramp, crawling;
};

TEST_F(Floors, LandingThresholds) {
  const LandCase cases[] = {
      {0.0, 1.0, true, false, false},      {0.0, 0.5, false, false, false},  {0.0, 0.50001, true, false, true},
      {0.5, 0.86, true, false, true},      {0.95, 0.6, true, false, true},   {-0.7, 0.7, true, true, true},
      {0.1, 0.99, true, false, false},     {0.1, 0.98, true, false, true},   {1.0, 0.0, false, false, false},
      {0.0, -1.0, false, false, false},
  };
  for (const LandCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "normal " << c.nx << ", " << c.ny);
    Entity p = make_player();
    p.remove<IsStanding>();
    floor_contact(p, c.nx, c.ny);
    run<LandFloorSystem>();
    EXPECT_EQ(p.has<IsStanding>(), c.standing);
    EXPECT_EQ(p.has<IsOnRamp>(), c.ramp);
    EXPECT_EQ(p.has<IsCrawling>(), c.crawling);
    EXPECT_FALSE(p.has<UnderPressure>());
    end_frame();
  }
}

// Slope marks are overwritten by each standing contact in order, so the level floor clears what
// the ramp set. Pressure is only ever added within the step, so the first contact's 2e7 survives
// the two harmless ones after it.
TEST_F(Floors, LastStandingContactDecidesTheSlopeAndPressureCollects) {
  Entity p = make_player();
  floor_contact(p, 0.7, 0.7, 2e7);   // ramp, crushing
  floor_contact(p, 0.0, 1.0, 1e7);   // level floor, not crushing (the bound is exclusive)
  floor_contact(p, 1.0, 0.0, 0);     // wall: changes nothing
  run<LandFloorSystem>();
  EXPECT_TRUE(p.has<UnderPressure>());
  EXPECT_FALSE(p.has<IsOnRamp>());
  EXPECT_FALSE(p.has<IsCrawling>());
  end_frame();
  // A wall squeezing the player is crushing too, without standing.
  p.remove<IsStanding>();
  floor_contact(p, 1.0, 0.0, 2e7);
  run<LandFloorSystem>();
  EXPECT_TRUE(p.has<UnderPressure>());
  EXPECT_FALSE(p.has<IsStanding>());
}

TEST_F(Floors, LeavingTheFloorNeedsVerticalSpeed) {
  // gravity 9.8: the limit is 9.8 / 60 * 2 = 0.32666...
  const double limit = 9.8 / 60.0 * 2.0;
  Entity p = make_player();
  p.add<IsCrawling>();
  // A speed exactly at the limit does not count as leaving, and neither does NaN, since no
  // comparison with it holds. -0.33 lies just past the limit in magnitude.
  p.add<PlayerSpeed>({0, limit});
  run<FromFloorSystem>();
  EXPECT_TRUE(p.has<IsStanding>());
  p.set<PlayerSpeed>({0, std::numeric_limits<double>::quiet_NaN()});
  run<FromFloorSystem>();
  EXPECT_TRUE(p.has<IsStanding>());
  p.set<PlayerSpeed>({0, -0.33});
  run<FromFloorSystem>();
  EXPECT_FALSE(p.has<IsStanding>());
  EXPECT_FALSE(p.has<IsCrawling>());
}

TEST_F(Floors, MovingFloorIsAFloorAndCarriesTheSpeed) {
  Entity p = make_player();
  p.remove<IsStanding>();
  Entity platform = world.new_entity();
  platform.add<PhysicsPositionComponent>({0, 0, 0, 50.0, -2.0, 0, 0});
  Entity v = contact<PlayerOnMovingFloorEvent>(p, platform, 0.0, 1.0, 5);
  // Has to run before the landing system: it puts an ordinary floor event with the same bodies and
  // magnitude on the contact entity, and landing then treats the platform like any floor. The
  // relative speed is the platform's velocity negated.
  run<ProcessMovingFloorSystem>();
  ASSERT_TRUE(v.has<PlayerOnFloorEvent>());
  const PlayerOnFloorEvent copy = v.get<PlayerOnFloorEvent>();
  EXPECT_EQ(copy.entity_a, p);
  EXPECT_EQ(copy.entity_b, platform);
  EXPECT_EQ(copy.magnitude, 5.0);
  EXPECT_EQ(p.get<RelativeSpeed>().vx, -50.0);
  EXPECT_EQ(p.get<RelativeSpeed>().vy, 2.0);
  run<LandFloorSystem>();
  EXPECT_TRUE(p.has<IsStanding>());
}

TEST_F(Floors, PlatformsTurnOutsideTheirBounds) {
  struct Case {
    bool horizontal;
    double x, y;
    bool turns;
  };
  // Both bounds are inclusive, and only the coordinate along the platform's axis counts: the
  // vertical platform at x = 5000 does not turn.
  const Case cases[] = {
      {true, 640.0, 0, false},   {true, 1152.0, 0, false},   {true, 1152.001, 0, true},
      {true, 639.9, 0, true},    {false, 5000, 768.0, false}, {false, 0, 767.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Entity e = world.new_entity();
    e.add<IsMovingPlatform>({c.horizontal, c.horizontal ? 640.0f : 768.0f, 1152.0f, 0, 0});
    e.add<PhysicsPositionComponent>({0, c.x, c.y, 30.0, -4.0, 0, 0});
    run<MovingPlatformsSystem>();
    const auto turn = positions(e);
    ASSERT_EQ(turn.size(), c.turns ? 1u : 0u);
    if (c.turns) {
      EXPECT_EQ(turn[0].mode, 3);
      // The request is minus twice the velocity: 30 - 60 = -30 reverses the movement at the same
      // speed, and -4 + 8 = 4 does so vertically.
      EXPECT_EQ(turn[0].vx, -60.0);
      EXPECT_EQ(turn[0].vy, 8.0);
      EXPECT_EQ(turn[0].x, 0.0);
    }
    e.destroy();
    end_frame();
  }
}

}  // namespace
