// The physics world as the game relies on it: contacts, rules, forces, coordinates.
#include "engine/engine.h"
#include "qv/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// These numbers index the engine's materials and have to match between Material,
// MaterialCollisions, BodyCreate and GetCollisions.
enum : int32_t { kDisc = 0, kFloor = 4, kLoot = 2, kGhost = 6, kLift = 8 };

// One contact as GetCollisions reports it. Bit 0 of the flag marks the first step of a touch; v[2]
// and v[3] are the normal and v[4] is the force that the crushing checks compare with 1e7.
struct Hit {
  int64_t other;
  uint8_t flag;
  double v[7];
};

// Each GetCollisions call hands out the next contact of the body with that material, and -1 ends
// the round, after which a new round can start. The cap ends the loop at 101 entries, so a reader
// that failed to finish would fail a test instead of hanging it.
std::vector<Hit> hits(int32_t body, int32_t material) {
  std::vector<Hit> out;
  for (;;) {
    Hit h{};
    h.other = GetCollisions(body, material, &h.flag, &h.v[0], &h.v[1], &h.v[2], &h.v[3], &h.v[4], &h.v[5], &h.v[6]);
    if (h.other == -1) return out;
    out.push_back(h);
    if (out.size() > 100) return out;
  }
}

struct Coords {
  double x = 0, y = 0, vx = 0, vy = 0, angle = 0, extra = 0;
};

Coords read(int32_t body) {
  Coords c;
  BodyCoords(body, 0, &c.x, &c.y, &c.vx, &c.vy, &c.angle, &c.extra);
  return c;
}

// Mode 1 writes all the values at once, so placing a body also sets its angle to 0 and, unless
// given, its velocity. The parameters are copies, so their addresses can be passed on.
void place(int32_t body, double x, double y, double vx = 0, double vy = 0) {
  double a = 0, e = 0;
  BodyCoords(body, 1, &x, &y, &vx, &vy, &a, &e);
}

class EnginePhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::headless::reset();
    qv::headless::set_recording(false);
    // Settings 11 and 12 are in thousandths: gravity is 1800, and 1000 means a damping factor of
    // 1, so speed is not lost between steps.
    EngineSet(11, 1800 * 1000);  // gravity, px/s²
    EngineSet(12, 1000);
    // The second number is a density and the last a radius: the disc has radius 20, loot 10 and
    // the ghost 25. The fifth selects the kind of body: 3 is a character that does not rotate, 0 a
    // free body that can roll.
    Material(kFloor, 1, 0.5, 0, 1, 0);
    Material(kLift, 1, 0.5, 0, 2, 0);
    Material(kDisc, 0.025, 0.5, 0, 3, 20);
    Material(kLoot, 0.01, 0.5, 0.5, 0, 10);
    Material(kGhost, 0.01, 0.5, 0.5, 3, 25);
    // Rule 3 makes a pair both solid and reported, 2 reports it but lets it pass through, and 1 is
    // used where loot needs just a solid floor. The ghost gets no rule, so it touches nothing.
    MaterialCollisions(kDisc, kFloor, 3);
    MaterialCollisions(kDisc, kLift, 3);
    MaterialCollisions(kDisc, kLoot, 2);
    MaterialCollisions(kLoot, kFloor, 1);
  }
  int32_t floor_at(double y, double x1 = -500, double x2 = 500) {
    int32_t f = BodyCreate(kFloor, 1000);
    // With the body at the origin, shape coordinates are map coordinates. The y axis points down,
    // so y is the top of the floor and y + 40 its underside.
    place(f, 0, 0);
    BodyAddShapeBox(f, x1, y, x2, y + 40);
    return f;
  }
};

TEST_F(EnginePhysics, DiscRestingOnFloor) {
  floor_at(100);
  int32_t disc = BodyCreate(kDisc, 7);
  // The floor's top is at 100 and the radius is 20, so the disc rests at 80; it starts 1 px above
  // that to make the landing part of the test.
  place(disc, 0, 79);
  std::vector<uint8_t> flags;
  for (int step = 0; step < 90; ++step) {
    EngineProcess();
    auto h = hits(disc, kFloor);
    ASSERT_LE(h.size(), 1u);
    // Steps before the landing have no contact and are skipped; the count after the loop makes
    // sure that enough steps were checked.
    if (h.empty()) continue;
    flags.push_back(h[0].flag & 1);
    EXPECT_EQ(h[0].other, 1000);
    EXPECT_NEAR(h[0].v[2], 0, 1e-6);
    EXPECT_NEAR(h[0].v[3], 1, 1e-6) << "normal points from the disc to the floor";
    EXPECT_LT(h[0].v[4], 1e7);
  }
  ASSERT_GT(flags.size(), 60u);
  // Only the first step of the touch carries the bit. A contact that flickered would set it again
  // and fail here.
  EXPECT_EQ(flags[0], 1);
  for (size_t i = 1; i < flags.size(); ++i) EXPECT_EQ(flags[i], 0) << "step " << i;
  Coords c = read(disc);
  EXPECT_NEAR(c.y, 80, 0.5);
  EXPECT_EQ(c.angle, 0) << "characters never rotate";
}

TEST_F(EnginePhysics, LandingFromAHeightStaysBelowCrushing) {
  floor_at(100);
  int32_t disc = BodyCreate(kDisc, 7);
  // The disc has 680 px to fall at 900 px/s and gaining speed, so it lands after about half a
  // second, some 30 of the 120 steps.
  place(disc, 0, -600, 0, 900);
  double most = 0;
  for (int step = 0; step < 120; ++step) {
    EngineProcess();
    for (const Hit& h : hits(disc, kFloor)) most = std::max(most, h.v[4]);
  }
  // Shows that the disc did land; without a contact the limit below would hold for nothing.
  EXPECT_GT(most, 0);
  EXPECT_LT(most, 1e7);
}

// A disc on a lift that rises into a ceiling, of one box or of two side by side;
// gives the disc.
int32_t disc_under_ceiling_on_lift(bool two_boxes) {
  // The ceiling's underside is at y = 0. With two boxes the seam is at x = 0, right above the
  // disc, so both boxes touch it while belonging to one body.
  int32_t ceiling = BodyCreate(kFloor, 1000);
  place(ceiling, 0, 0);
  if (two_boxes) {
    BodyAddShapeBox(ceiling, -200, -40, 0, 0);
    BodyAddShapeBox(ceiling, 0, -40, 200, 0);
  } else {
    BodyAddShapeBox(ceiling, -200, -40, 200, 0);
  }
  int32_t lift = BodyCreate(kLift, 2000);
  // The lift's top starts at 60 and rises 100 px/s. The disc needs 40 of those 60 px, so the 20 px
  // left are used up in 0.2 s, about 12 steps, and the squeeze begins well within the 60 steps the
  // callers run.
  place(lift, 0, 0, 0, -100);
  BodyAddShapeBox(lift, -100, 60, 100, 80);
  int32_t disc = BodyCreate(kDisc, 7);
  place(disc, 0, 39);
  return disc;
}

TEST_F(EnginePhysics, DiscSqueezedByLiftUnderCeilingIsCrushed) {
  const int32_t disc = disc_under_ceiling_on_lift(false);
  double most = 0;
  for (int step = 0; step < 60; ++step) {
    EngineProcess();
    // Both sides of the squeeze are read, and the stronger force of the two counts.
    for (int32_t m : {kFloor, kLift})
      for (const Hit& h : hits(disc, m)) most = std::max(most, h.v[4]);
  }
  EXPECT_GT(most, 1e7);
}

// A body's contacts are merged once per step, one per other body, however often and in
// whatever order they are read: here a ceiling of two boxes on one body and a lift
// squeeze a disc, and its ceiling contact is read again after the lift's.
TEST_F(EnginePhysics, ContactsReadAgainInTheSameStepAreTheSame) {
  const int32_t disc = disc_under_ceiling_on_lift(true);
  int squeezed = 0;
  for (int step = 0; step < 60; ++step) {
    EngineProcess();
    const std::vector<Hit> first = hits(disc, kFloor);
    // Two boxes touch, yet one contact is reported, because contacts are merged per other body.
    ASSERT_LE(first.size(), 1u) << "step " << step;
    const std::vector<Hit> lifted = hits(disc, kLift);
    const std::vector<Hit> again = hits(disc, kFloor);
    ASSERT_EQ(again.size(), first.size()) << "step " << step;
    // Compared exactly: a merge done a second time would add to the values or change their order,
    // and a tolerance could hide that.
    for (size_t i = 0; i < first.size(); ++i)
      for (int k = 0; k < 7; ++k) EXPECT_EQ(again[i].v[k], first[i].v[k]) << "step " << step << " value " << k;
    // Counts the steps in which both contacts exist and the force is high, so the comparison above
    // is known to have covered the difficult case.
    if (!first.empty() && !lifted.empty() && first[0].v[4] > 1e7) ++squeezed;
  }
  EXPECT_GT(squeezed, 0) << "the disc is pinched at some step";
}

TEST_F(EnginePhysics, ReportedOnlyPairPassesThroughAndIsReportedEveryStep) {
  int32_t loot = BodyCreate(kLoot, 50);
  place(loot, 0, 0);
  // Without gravity the disc keeps its height and its speed, so any change would come from the
  // contact.
  EngineSet(11, 0);
  int32_t disc = BodyCreate(kDisc, 7);
  place(disc, -100, 0, 300, 0);
  int reported = 0, first = 0;
  for (int step = 0; step < 40; ++step) {
    EngineProcess();
    auto h = hits(disc, kLoot);
    reported += static_cast<int>(h.size());
    for (const Hit& x : h) first += x.flag & 1;
    EXPECT_TRUE(h.empty() || h[0].other == 50);
  }
  Coords c = read(disc);
  EXPECT_NEAR(c.vx, 300, 1e-6) << "no solid response";
  EXPECT_GT(c.x, 90);
  // The disc moves 5 px a step and overlaps the loot while their centres are less than 20 + 10 px
  // apart, about 12 steps; 4 is a loose lower bound. The first-touch bit still comes once for the
  // whole passage.
  EXPECT_GE(reported, 4);
  EXPECT_EQ(first, 1);
}

TEST_F(EnginePhysics, PairWithoutRuleNeverTouches) {
  floor_at(100);
  int32_t ghost = BodyCreate(kGhost, 9);
  // The ghost's lower edge starts at 85, above the floor's top at 100, so it has to pass through
  // all 40 px of the floor.
  place(ghost, 0, 60);
  for (int step = 0; step < 60; ++step) {
    EngineProcess();
    EXPECT_TRUE(hits(ghost, kFloor).empty());
  }
  EXPECT_GT(read(ghost).y, 140) << "the ghost fell through the floor";
}

TEST_F(EnginePhysics, ForcesLastOneStep) {
  EngineSet(11, 0);
  int32_t loot = BodyCreate(kLoot, 1);
  // Density times area, with the loot's radius of 10. A step lasts 1/60 s, so reaching 120 px/s in
  // one step takes an acceleration of 120 * 60.
  double mass = 0.01 * 3.14159265358979 * 100;
  BodyApplyForce(loot, mass * 60 * 120, 0, 0, 0, 0);  // 120 px/s in one step
  EngineProcess();
  EXPECT_NEAR(read(loot).vx, 120, 0.01);
  EngineProcess();
  // A force that was not cleared would give 240 here.
  EXPECT_NEAR(read(loot).vx, 120, 0.01) << "the force did not carry over";
}

// The world keeps lists of the bodies it must clear around a step; a body freed while on
// them (in contact, or holding a force) must leave them, and the step after goes on.
TEST_F(EnginePhysics, BodiesFreedWithContactsOrForcesLeaveNoTrace) {
  int32_t floor = floor_at(100);
  int32_t disc = BodyCreate(kDisc, 7);
  place(disc, 0, 79);
  int32_t loot = BodyCreate(kLoot, 50);
  place(loot, 300, 0);
  for (int step = 0; step < 5; ++step) EngineProcess();
  // The disc must be touching the floor when the floor is freed, or the test would not reach the
  // case it is for.
  ASSERT_EQ(hits(disc, kFloor).size(), 1u);
  // No step follows before the body is freed, so the force is still pending at that moment.
  BodyApplyForce(loot, 1000, 0, 0, 0, 0);
  BodyFree(floor);
  BodyFree(loot);
  // The new floor has the same number, 1000, as the freed one, so the disc's fall is what tells
  // them apart.
  int32_t other_floor = floor_at(300);
  for (int step = 0; step < 60; ++step) {
    EngineProcess();
    for (const Hit& h : hits(disc, kFloor)) EXPECT_EQ(h.other, 1000) << "step " << step;
  }
  EXPECT_GT(read(disc).y, 200) << "the disc fell from where the freed floor was";
  BodyFree(other_floor);
  EngineProcess();
  EXPECT_TRUE(hits(disc, kFloor).empty());
}

TEST_F(EnginePhysics, CoordinateModes) {
  EngineSet(11, 0);
  int32_t loot = BodyCreate(kLoot, 1);
  place(loot, 10, 20, 30, 40);
  Coords c = read(loot);
  EXPECT_EQ(c.x, 10);
  EXPECT_EQ(c.y, 20);
  EXPECT_EQ(c.vx, 30);
  EXPECT_EQ(c.vy, 40);
  // Mode 3 adds to the velocity: 30 + 5 = 35 and 40 - 50 = -10. The zeros passed for x and y are
  // not taken as a position.
  double x = 0, y = 0, vx = 5, vy = -50, a = 0, e = 0;
  BodyCoords(loot, 3, &x, &y, &vx, &vy, &a, &e);
  c = read(loot);
  EXPECT_EQ(c.x, 10) << "mode 3 leaves the position";
  EXPECT_EQ(c.vx, 35);
  EXPECT_EQ(c.vy, -10);
  Coords c2;
  BodyCoords(loot, 2, &c2.x, &c2.y, &c2.vx, &c2.vy, &c2.angle, &c2.extra);
  EXPECT_EQ(c2.vx, 35);
  EngineSet(9, 0);
  EngineProcess();
  EXPECT_EQ(read(loot).x, 10) << "setting 9 at 0 pauses the world";
  EngineSet(9, 1000);
  EngineProcess();
  EXPECT_NEAR(read(loot).x, 10 + 35.0 / 60, 1e-9);
}

TEST_F(EnginePhysics, RollingBodyReportsItsTurnInDrawingSense) {
  floor_at(100);
  int32_t loot = BodyCreate(kLoot, 1);
  // The radius is 10 and the rest height 90, so the loot starts 1 px up, and friction with the
  // floor turns its slide into rolling.
  place(loot, 0, 89, 200, 0);  // rolling to the right along the floor
  for (int step = 0; step < 30; ++step) EngineProcess();
  // Rolling right on a y-down screen turns clockwise: negative in the drawing sense.
  EXPECT_LT(read(loot).angle, -1);
}

TEST_F(EnginePhysics, ResetKeepsRulesAndNeverReusesHandles) {
  floor_at(100);
  int32_t before = BodyCreate(kDisc, 7);
  PhysicsReset();
  EXPECT_THROW(read(before), std::runtime_error);
  // Freeing a handle that is gone is allowed, while reading through it throws.
  BodyFree(before);  // already gone: nothing happens
  // The reset removed the floor with the other bodies, but materials and pair rules stay, so no
  // SetUp step is repeated.
  floor_at(100);
  int32_t disc = BodyCreate(kDisc, 8);
  EXPECT_GT(disc, before);
  place(disc, 0, 79);
  bool touched = false;
  for (int step = 0; step < 10; ++step) {
    EngineProcess();
    touched |= !hits(disc, kFloor).empty();
  }
  EXPECT_TRUE(touched);
  EXPECT_NEAR(read(disc).y, 80, 0.5) << "still solid after the reset";
  BodyFree(disc);
  EXPECT_THROW(read(disc), std::runtime_error);
}

// Records of freed bodies, and all of them after a reset, serve later bodies:
// a new body must start with nothing of the old one's, contacts least of all.
TEST_F(EnginePhysics, NewBodiesInheritNothingFromFreedOrResetOnes) {
  for (const bool reset : {false, true}) {
    const int32_t floor = floor_at(100);
    std::vector<int32_t> resting;
    for (int i = 0; i < 3; ++i) {
      resting.push_back(BodyCreate(kDisc, 20 + i));
      place(resting.back(), -200 + 200 * i, 79);
    }
    for (int step = 0; step < 5; ++step) EngineProcess();
    for (const int32_t d : resting) ASSERT_FALSE(hits(d, kFloor).empty());
    if (reset) {
      PhysicsReset();
      floor_at(100);
    } else {
      for (const int32_t d : resting) BodyFree(d);
    }
    // High in the air: no contact for a while, whatever record each one got.
    for (int i = 0; i < 3; ++i) {
      // Checked once before a step, when only a leftover contact could show, and once after it. An
      // x that stays put shows that no old velocity or force came along either.
      const int32_t d = BodyCreate(kDisc, 40 + i);
      place(d, -200 + 200 * i, -2000);
      EXPECT_TRUE(hits(d, kFloor).empty()) << (reset ? "after a reset" : "after a free");
      EngineProcess();
      EXPECT_TRUE(hits(d, kFloor).empty()) << (reset ? "after a reset" : "after a free");
      EXPECT_NEAR(read(d).x, -200 + 200 * i, 1e-9);
    }
    (void)floor;
    PhysicsReset();
  }
}

TEST_F(EnginePhysics, AfterAResetTheWorldPlaysAsANewOne) {
  // Gravity, damping below 1, contacts, a loot bounce and a pre-solve rule:
  // the same bodies, made in a new world and in one reset after a busy level,
  // follow the same paths to the last bit.
  EngineSet(12, 900);
  // Each step adds 11 values: x, y, vx, vy and angle of the disc, the same for the loot, and the
  // disc's number of floor contacts. Handles are left out, since they differ after a reset.
  auto play = [&] {
    floor_at(100);
    const int32_t disc = BodyCreate(kDisc, 1);
    place(disc, 0, 40, 120, 0);
    const int32_t loot = BodyCreate(kLoot, 2);
    place(loot, 30, 20, -60, 0);
    std::vector<double> path;
    for (int step = 0; step < 90; ++step) {
      EngineProcess();
      for (const int32_t b : {disc, loot}) {
        const Coords c = read(b);
        path.insert(path.end(), {c.x, c.y, c.vx, c.vy, c.angle});
      }
      path.push_back(static_cast<double>(hits(disc, kFloor).size()));
    }
    return path;
  };
  const std::vector<double> fresh = play();
  PhysicsReset();
  // The busy level: 50 floors with a disc or a loot 30 px above each, so records of every kind
  // used by the replay have been filled and moved before the reset.
  for (int i = 0; i < 50; ++i) {
    floor_at(300 + 50 * i, -2000, 2000);
    place(BodyCreate(i % 2 ? kDisc : kLoot, 3), -1500 + 60 * i, 270 + 50 * i);
  }
  for (int step = 0; step < 30; ++step) EngineProcess();
  PhysicsReset();
  const std::vector<double> after = play();
  ASSERT_EQ(after.size(), fresh.size());
  // Exact equality, stopping at the first difference. Its number tells the place: value 25 is 2 *
  // 11 + 3, the disc's vy in step 2, counted from 0.
  for (size_t i = 0; i < fresh.size(); ++i) ASSERT_EQ(after[i], fresh[i]) << "value " << i;
}

TEST_F(EnginePhysics, PolygonsOfAnyWindingAndRepeatedPoints) {
  struct Case {
    std::vector<std::pair<double, double>> points;
    int32_t shapes;
  };
  // The second outline runs the other way round and gives one corner twice; the last two have
  // fewer than two different points, so no shape is made.
  const Case cases[] = {
      {{{-100, 100}, {100, 100}, {100, 140}, {-100, 140}}, 1},
      {{{-100, 100}, {-100, 140}, {100, 140}, {100, 100}, {100, 100}}, 1},
      {{{-100, 100}, {0, 100}, {100, 100}}, 1},  // collinear: a segment
      {{{5, 5}, {5, 5}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    PhysicsReset();
    int32_t ground = BodyCreate(kFloor, 1000);
    place(ground, 0, 0);
    int32_t poly = PolygonCreate(static_cast<int32_t>(c.points.size()));
    for (auto [x, y] : c.points) PolygonAddPoint(poly, x, y);
    EXPECT_EQ(BodyAddShapePoly(ground, poly), c.shapes);
    // Without a shape there is nothing to rest on, so just the returned count is checked.
    if (c.shapes == 0) continue;
    int32_t disc = BodyCreate(kDisc, 7);
    place(disc, 0, 60);
    for (int step = 0; step < 60; ++step) EngineProcess();
    EXPECT_NEAR(read(disc).y, 80, 1.0) << "the disc rests on the polygon";
  }
}

// A level's ramps are triangles and four-sided slopes anywhere on the map:
// Chipmunk's own hull read past its arrays on some of the triangles.
TEST_F(EnginePhysics, RampOutlinesAnywhereOnTheMapAreShapes) {
  const double t = 64;
  // 6 lengths, 34 columns and 100 rows make 20400 outlines, so rounding is tried at many distances
  // from the origin.
  for (int32_t length : {-3, -2, -1, 1, 2, 3})
    for (int32_t x = 0; x < 100; x += 3)
      for (int32_t y = 0; y < 100; ++y) {
        const int32_t n = std::abs(length), s = length > 0 ? 1 : -1;
        // A negative length slopes to the left and starts at the right edge of its tile, b being
        // the far end.
        const double a = x * t + (length < 0 ? t : 0.0), b = a + length * t;
        // For length 2 at 0, 0 the points are (0, 1), (128, 128), (0, 128) and (0, 128), a
        // triangle with a corner given twice; length 1 repeats its far corner in the same way.
        // Length 3 gives (0, 1), (192, 192), (64, 192) and (0, 128), four real corners.
        const std::vector<std::pair<double, double>> points = {
            {a, y * t + 1}, {b, y * t + n * t}, {n == 1 ? b : b - 2 * s * t, y * t + n * t}, {a, n == 1 ? y * t + t : y * t + 2 * t}};
        // Keeps the world at one body instead of letting thousands pile up.
        PhysicsReset();
        const int32_t ground = BodyCreate(kFloor, 1000);
        place(ground, 0, 0);
        const int32_t poly = PolygonCreate(4);
        for (auto [px, py] : points) PolygonAddPoint(poly, px, py);
        ASSERT_EQ(BodyAddShapePoly(ground, poly), 1) << length << " at " << x << ", " << y;
      }
}

TEST_F(EnginePhysics, InvalidValuesAreErrorsNotAborts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(Material(1, 0, 0.5, 0.5, 0, 10), std::runtime_error) << "mass 0";
  EXPECT_THROW(Material(1, -1, 0.5, 0.5, 3, 10), std::runtime_error);
  EXPECT_THROW(Material(1, nan, 0.5, 0.5, 0, 10), std::runtime_error);
  EXPECT_THROW(Material(40, 1, 0.5, 0.5, 0, 10), std::runtime_error);
  EXPECT_THROW(Material(1, 1, 0.5, 0.5, 9, 10), std::runtime_error);
  EXPECT_THROW(BodyCreate(11, 0), std::runtime_error) << "undeclared material";
  int32_t loot = BodyCreate(kLoot, 1);
  double x = nan, y = 0, vx = 0, vy = inf, a = 0, e = 0;
  EXPECT_THROW(BodyCoords(loot, 1, &x, &y, &vx, &vy, &a, &e), std::runtime_error);
  // With x made valid, the infinite vy is the one bad value left, and mode 3 must refuse it by
  // itself.
  x = 0;
  EXPECT_THROW(BodyCoords(loot, 3, &x, &y, &vx, &vy, &a, &e), std::runtime_error);
  EXPECT_THROW(BodyCoords(loot, 7, &x, &y, &vx, &vy, &a, &e), std::runtime_error);
  EXPECT_THROW(BodyApplyForce(loot, nan, 0, 0, 0, 0), std::runtime_error);
  EXPECT_THROW(BodyAddShapeCircle(loot, 0, 0, inf), std::runtime_error);
  EXPECT_THROW(BodyAddShapeBox(loot, 0, 0, nan, 1), std::runtime_error);
  EXPECT_THROW(PolygonAddPoint(999, 0, 0), std::runtime_error);
  EXPECT_THROW(BodyCoords(4242, 0, &x, &y, &vx, &vy, &a, &e), std::runtime_error);
  EXPECT_THROW(GetCollisions(4242, 0, nullptr, &x, &x, &x, &x, &x, &x, &x), std::runtime_error);
  // A free body given only a segment still has a mass and steps without aborting.
  int32_t thin = BodyCreate(kLoot, 2);
  BodyAddShapeLine(thin, -5, 0, 5, 0);
  EngineProcess();
  // A mass of zero would show here as a coordinate that is not finite.
  EXPECT_TRUE(std::isfinite(read(thin).y));
}

}  // namespace
