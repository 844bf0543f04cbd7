// The player in the real physics world: spawn, walking, braking, jumps, a ledge,
// a slope and a moving platform, with the game's own tuning record.
#include <cmath>
#include <utility>

#include "support/scene_fixture.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int>>;

// Run-length encodes the drawn tile: tiles 2, 2, 3 give {2, 2}, {3, 1}. No snapshots give no runs.
// The first and last run may be cut short by the ends of the recording, so callers must not trust
// their lengths.
Runs runs_of(const std::vector<Scene::Snap>& snaps) {
  Runs r;
  for (const auto& s : snaps) {
    if (!r.empty() && r.back().first == s.tile)
      ++r.back().second;
    else
      r.push_back({s.tile, 1});
  }
  return r;
}

// True when the frame's only force is horizontal. The sign is not looked at, so a braking push
// passes too, and callers that care about direction compare fx themselves.
bool walk_force(const Scene::Snap& s) { return s.forces.size() == 1 && s.forces[0].fy == 0 && s.forces[0].fx != 0; }

class PlayerScene : public Scene {};

// D is down from frame 1, yet the first snapshot has the body and no force; the walk force appears
// in the second. The expected position is the middle of cell (20, 11), hence the halves.
TEST_F(PlayerScene, SpawnsAtTheStartCellWithFullHealthAndWalksFromFrameTwo) {
  start("flat");
  keys("1 down D\n");
  const Snap first = record(1)[0];
  ASSERT_TRUE(player().has<PhysicsBodyComponent>());
  EXPECT_EQ(first.body.x, 20.5 * T);
  EXPECT_EQ(first.body.y, 11.5 * T);
  EXPECT_EQ(first.hp, 100.0f);
  EXPECT_TRUE(first.forces.empty());
  EXPECT_TRUE(walk_force(record(1)[0]));
}

// The direction is the sign of x, so multiplying a speed by it gives the speed along the pressed
// way for left and right alike.
struct WalkCase {
  const char* key;
  double direction;
};

TEST_F(PlayerScene, WalkKeysWalkCycleAndFacing) {
  const WalkCase cases[] = {{"D", 1}, {"Right", 1}, {"A", -1}, {"Left", -1}};
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.key);
    start("flat");
    // snaps[k] is frame k + 1. The key is down from frame 30 to 130, so indices 30 to 128 below
    // are frames 31 to 129, with the key held throughout and a previous snapshot to read.
    keys(std::string("30 down ") + c.key + "\n130 up " + c.key + "\n");
    const auto snaps = record(160);
    const double limit = game_config().player_speed;
    int forced = 0, coasting = 0;
    for (size_t k = 30; k < 129; ++k) {
      // The force of frame k is decided on the speed the previous frame left.
      const double along = c.direction * snaps[k - 1].speed.vx;
      // The limit is inclusive and checked both ways: a force must be there at or under it and
      // absent over it. Speed therefore hovers around the limit, which is why both forced and
      // coasting frames are counted.
      EXPECT_EQ(walk_force(snaps[k]), along <= limit) << "frame " << k + 1;
      if (walk_force(snaps[k])) {
        EXPECT_EQ(snaps[k].forces[0].fx, c.direction * game_config().player_walk_force);
        ++forced;
      } else {
        ++coasting;
      }
      EXPECT_EQ(snaps[k].left, c.direction < 0);
      EXPECT_EQ(snaps[k].scale_x, c.direction < 0 ? -1.0f : 1.0f);
    }
    EXPECT_GT(forced, 20);
    EXPECT_GT(coasting, 5) << "the speed limit is reached";
    // The cycle starts with the first frame that moves.
    std::vector<Snap> walking(snaps.begin() + 30, snaps.begin() + 129);
    while (!walking.empty() && walking.front().tile == 0) walking.erase(walking.begin());
    // Four runs are compared but five are required, because the last run can be cut by the end of
    // the window. With a fifth present, the fourth is known to be complete.
    const Runs r = runs_of(walking);
    ASSERT_GE(r.size(), 5u);
    EXPECT_EQ(Runs(r.begin(), r.begin() + 4), (Runs{{2, 7}, {3, 7}, {4, 7}, {5, 7}}));
    // Facing is kept after the key is released.
    EXPECT_EQ(snaps.back().left, c.direction < 0);
    EXPECT_EQ(snaps.back().scale_x, c.direction < 0 ? -1.0f : 1.0f);
    // The next key calls start again in the same test, so the state this pass left in the program
    // and the headless engine has to go first.
    reset_program_globals();
    qv::headless::reset();
    qv::headless::set_recording(false);
  }
}

// The 100 frames run first include the release, so the recording starts at frame 101. Each frame
// is classed by what acted on the body, and repeats are folded into a list of phases.
TEST_F(PlayerScene, ReleasedWalkBrakesThenHoldsThenRests) {
  start("flat");
  keys("30 down D\n100 up D\n");
  frames(100);
  const auto after = record(40);
  enum Phase { Brake, Hold, Rest };
  std::vector<Phase> phases;
  for (const Snap& s : after) {
    // At most one force or hold per frame, so the if/else below cannot hide one behind the other.
    ASSERT_LE(s.forces.size() + s.holds.size(), 1u);
    Phase p = Rest;
    if (!s.forces.empty()) {
      EXPECT_LT(s.forces[0].fx, 0.0);  // against the motion
      p = Brake;
    } else if (!s.holds.empty()) {
      EXPECT_EQ(s.holds[0].mode, 1);
      p = Hold;
    }
    if (phases.empty() || phases.back() != p) phases.push_back(p);
  }
  // Resting, the solver's leftovers may call for a hold again, never for a brake.
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(std::vector<Phase>(phases.begin(), phases.begin() + 3), (std::vector<Phase>{Brake, Hold, Rest}));
  for (size_t i = 3; i < phases.size(); ++i) EXPECT_NE(phases[i], Brake);
  EXPECT_LT(std::fabs(after.back().speed.vx), 1e-6);
  EXPECT_EQ(after.back().tile, 0);
}

// The jump forces of one jump, frame by frame.
std::vector<double> lifts(const std::vector<Scene::Snap>& snaps) {
  // Walking forces have fy 0 and drop out, so a jump made while walking would give the same list.
  // Upward forces are negative.
  std::vector<double> out;
  for (const auto& s : snaps)
    for (const auto& f : s.forces)
      if (f.fy != 0) out.push_back(f.fy);
  return out;
}

double apex(const std::vector<Scene::Snap>& snaps) {
  // y grows downward, so the highest point is the smallest y. An empty recording returns the huge
  // starting value.
  double top = 1e18;
  for (const auto& s : snaps) top = std::min(top, s.body.y);
  return top;
}

TEST_F(PlayerScene, TappedAndHeldJumps) {
  start("flat");
  keys("40 down W\n41 up W\n140 down W\n170 up W\n");
  // After 39 frames the two recordings cover frames 40 to 139 and 140 to 239, so each begins on
  // the frame its jump key goes down.
  frames(39);
  const double ground = body().y;
  const auto tapped = record(100);
  const auto held = record(100);
  const GameConfig& c = game_config();
  EXPECT_EQ(lifts(tapped), std::vector<double>{-c.player_jump_force});
  // Held: the start force, then boosts on top of gravity up to the maximum.
  std::vector<double> want{-c.player_jump_force};
  // The last boost is trimmed so the sum ends on the maximum. With a start force of 10, a step of
  // 4 and a maximum of 17, the boosts are 4 and then 3, each plus gravity, and the loop stops at a
  // = 14 because 14 >= 13.
  for (double a = c.player_jump_force; ; a += c.player_jump_force_acc) {
    want.push_back(-(std::min(c.player_jump_force_acc, c.player_max_jump_force - a) + c.gravity));
    if (a >= c.player_max_jump_force - c.player_jump_force_acc) break;
  }
  EXPECT_EQ(lifts(held), want);
  const double tap_rise = (ground - apex(tapped)) / T, held_rise = (ground - apex(held)) / T;
  EXPECT_GE(tap_rise, 1.5);
  EXPECT_GE(held_rise, 3.0);
  EXPECT_GT(held_rise, tap_rise + 1.0);
  // Both land and stand again.
  EXPECT_TRUE(tapped.back().standing);
  EXPECT_TRUE(held.back().standing);
  EXPECT_NEAR(held.back().body.y, ground, 1.0);
}

TEST_F(PlayerScene, WalkingOffALedgeStandsUntilTheFallIsFast) {
  start("ledge");
  keys("20 down D\n");
  frames(19);
  const auto snaps = record(120);
  // The shelf fills columns 1 to 7 after the outer wall, so it ends at x = 8 cells. The limit is a
  // vertical speed: standing is expected to last while the fall stays within it, even with no
  // floor below.
  const double edge = 8 * T, limit = 2 * game_config().gravity / 60.0;
  size_t off = 0;
  while (off < snaps.size() && snaps[off].standing) ++off;
  // Together these two checks make both snaps[off - 1] and snaps[off] valid to read.
  ASSERT_LT(off, snaps.size());
  ASSERT_GT(off, 0u);
  EXPECT_GT(snaps[off - 1].body.x, edge) << "still standing beyond the edge";
  EXPECT_LE(std::fabs(snaps[off - 1].speed.vy), limit);
  EXPECT_GT(std::fabs(snaps[off].speed.vy), limit);
  EXPECT_EQ(snaps[off].tile, 1);
  EXPECT_TRUE(snaps.back().standing) << "landed below";
  EXPECT_GT(snaps.back().body.y, 10 * T);
}

TEST_F(PlayerScene, StillOnASlopeCrawlsAndSways) {
  start("slope");
  // Lets him come down the slope and settle first, so the recording holds only the steady state.
  frames(240);
  const auto snaps = record(120);
  for (const Snap& s : snaps) {
    EXPECT_TRUE(s.standing);
    EXPECT_TRUE(s.ramp);
    EXPECT_TRUE(s.crawling);
    EXPECT_TRUE(s.holds.empty());
  }
  const Runs r = runs_of(snaps);
  ASSERT_GE(r.size(), 4u);
  // Only inner runs are checked, since the recording's ends may cut the outer ones. The tile must
  // alternate between 0 and 1, 19 frames each.
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    EXPECT_EQ(r[i].second, 19);
    EXPECT_EQ(r[i].first, r[i - 1].first == 1 ? 0 : 1);
  }
}

TEST_F(PlayerScene, PlatformCarriesThePlayerAndTurnsAtItsBounds) {
  start("platform");
  const Entity platform = first_with<IsMovingPlatform>();
  const IsMovingPlatform bounds = platform.get<IsMovingPlatform>();
  // The position is that of the platform's left end: it is two cells wide between walls in columns
  // 3 and 12, so it can travel from 4 to 12 - 2 = 10 cells.
  EXPECT_EQ(bounds.min, 4 * T);
  EXPECT_EQ(bounds.max, 10 * T);
  frames(60);
  std::vector<int> turn_frames;
  std::vector<int32_t> tiles;
  double last_vx = platform.get<PhysicsPositionComponent>().vx;
  double min_x = 1e9, max_x = -1e9, min_offset = 1e9, max_offset = -1e9;
  for (int f = 0; f < 600; ++f) {
    ASSERT_TRUE(frame());
    const PhysicsPositionComponent p = platform.get<PhysicsPositionComponent>();
    // A turn is a change in whether vx is positive, so a speed of exactly zero counts with
    // leftward motion.
    if ((p.vx > 0) != (last_vx > 0)) turn_frames.push_back(f);
    last_vx = p.vx;
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    const Snap s = snap();
    ASSERT_TRUE(s.standing) << "frame " << f;
    tiles.push_back(s.tile);
    min_offset = std::min(min_offset, s.body.x - p.x);
    max_offset = std::max(max_offset, s.body.x - p.x);
  }
  // Rides along: he slips a little at each turn, and stays on the two cells.
  EXPECT_LT(max_offset - min_offset, T / 2);
  EXPECT_GT(min_offset, -T / 4);
  EXPECT_LT(max_offset, 2.25 * T);
  ASSERT_GE(turn_frames.size(), 2u);
  EXPECT_NEAR(min_x, bounds.min, 4.0);
  EXPECT_NEAR(max_x, bounds.max, 4.0);
  EXPECT_NEAR(std::fabs(last_vx), game_config().platform_speed_x, 1.0);
  // Carried, not walking: the standing frame, except for the jolt of a turn.
  for (int f = 0; f < 600; ++f) {
    bool near_turn = false;
    // A turn at frame 200 excuses frames 200 to 209.
    for (int t : turn_frames) near_turn = near_turn || (f >= t && f < t + 10);
    if (!near_turn) {
      EXPECT_EQ(tiles[static_cast<size_t>(f)], 0) << "frame " << f;
    }
  }
}

TEST_F(PlayerScene, WalkingCrossesFourteenTilesInTwoToThreeSeconds) {
  start("flat");
  keys("30 down D\n");
  frames(29);
  const double x0 = body().x;
  int f = 0;
  // The cap of 400 ends the loop if he gets stuck, and the upper bound below then fails. At 60
  // frames a second, 120 to 180 frames are the two to three seconds.
  while (body().x - x0 < 14 * T && f < 400) {
    ASSERT_TRUE(frame());
    ++f;
  }
  EXPECT_GE(f, 120);
  EXPECT_LE(f, 180);
}

TEST_F(PlayerScene, LandingAndRestingAreNotCrushing) {
  start("flat");
  keys("40 down W\n200 up W\n");
  double largest = 0;
  for (int f = 0; f < 300; ++f) {
    ASSERT_TRUE(frame());
    // Keeps the peak over the jump, the landing and the rest after it. The check that it is above
    // zero guards against passing with no contact measured at all.
    largest = std::max(largest, last_magnitude);
    EXPECT_FALSE(player().has<DeathCause>());
  }
  EXPECT_GT(largest, 0.0);
  EXPECT_LT(largest, 1e7);
  EXPECT_EQ(snap().hp, 100.0f);
}

}  // namespace

namespace {

// A held jump started near an edge, with the walk key kept down.
class StepScene : public Scene {
 public:
  // Script lines carry absolute frame numbers, so the jump is placed relative to the passes
  // already made: at pass 100 the key goes down at 101 and up at 130.
  void jump_now() { keys(std::to_string(passes + 1) + " down W\n" + std::to_string(passes + 30) + " up W\n"); }
};

TEST_F(StepScene, HeldJumpsClimbAThreeCellStepAndClearAFiveCellGap) {
  start("steps");
  keys("10 down D\n");
  bool on_step = false, across = false;
  std::string path;
  for (int f = 0; f < 600 && !across; ++f) {
    ASSERT_TRUE(frame());
    const Snap s = snap();
    const double x = s.body.x / T;
    // Jump from a little before the step, and from the step's far edge.
    if (!on_step && s.standing && x > 8.2 && x < 10) {
      jump_now();
      on_step = true;
    }
    // The step covers columns 12 to 16, so its far edge is at x = 17 and the gap reaches to 22.
    // The jump starts in the last stretch before that edge.
    if (on_step && s.standing && x > 16.4 && x < 17) jump_now();
    // The ledge's top is at 9 cells, so a standing body above that and past x = 22 has cleared the
    // gap rather than fallen into it.
    across = s.standing && x > 22 && s.body.y < 9 * T;
    // A trace point every tenth frame, shown only if the crossing fails.
    if (f % 10 == 0) path += " (" + std::to_string(x).substr(0, 5) + "," + std::to_string(s.body.y / T).substr(0, 5) + ")";
  }
  EXPECT_TRUE(across) << "standing on the far ledge; path:" << path;
}

}  // namespace
