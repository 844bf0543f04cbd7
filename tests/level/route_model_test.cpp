// The route model on small sketched maps: jumps inside and just outside the
// envelope, the brother's drop and portal rules, traps and exit-lost cells.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "level/route_model.h"

using namespace level;

namespace {

// Rows of a sketch: '#' ground, '^' spikes, 'S' start, 'E' exit, 'A' a two-way
// portal whose other end is 'B'; a one-way portal to 't' in an open cell 'q',
// inside ground 'Q', or over spikes 'b'. The sketch is framed by ground on
// three sides as a generated level is, with open space on top of the frame row.
LevelMap sketch(const std::vector<std::string>& rows) {
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  LevelMap map(w, h);
  Cell a{-1, -1}, b{-1, -1}, exit{-1, -1}, one{-1, -1}, to{-1, -1};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const char ch = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (ch == '#' || ch == 'Q') map.set_solid(x, y, true);
      if (ch == '^' || ch == 'b') map.spikes.push_back({x, y, 1});
      if (ch == 'S') map.start_x = x, map.start_y = y;
      if (ch == 'E') exit = {x, y};
      if (ch == 'A') a = {x, y};
      if (ch == 'B') b = {x, y};
      if (ch == 'q' || ch == 'Q' || ch == 'b') one = {x, y};
      if (ch == 't') to = {x, y};
    }
  if (a.x >= 0) map.portals.push_back({TwoWay, a.x, a.y, b.x, b.y});
  if (one.x >= 0) map.portals.push_back({OneWay, one.x, one.y, to.x, to.y});
  if (exit.x >= 0) map.portals.push_back({Final, exit.x, exit.y, 0, 0});
  return map;
}

// The start's shelf holds a two-way portal whose far end lies beside the exit.
const std::vector<std::string> kPortalShelf = {
    "##############",  //
    "#S..A..#.....#",  //
    "########.....#",  //
    "#.......B...E#",  //
    "##############"};

JumpEnvelope envelope() {
  JumpEnvelope e;
  e.across_up = {7, 7, 6, 5};
  e.across_down = {7, 8};
  e.brother_drop = 5;
  e.body = tuned_envelope().body;
  return e;
}

// A floor with a ledge `up` rows higher whose near edge is `across` columns
// from the take-off cell; the exit stands on the ledge.
LevelMap ledge(int32_t up, int32_t across) {
  const int32_t w = 30, h = 20, floor = 8;
  std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  for (int32_t x = 0; x < w; ++x) rows[static_cast<size_t>(h - 1)][static_cast<size_t>(x)] = '#';
  for (int32_t x = 0; x <= 5; ++x) rows[static_cast<size_t>(floor)][static_cast<size_t>(x)] = '#';
  for (int32_t y = 0; y < h; ++y) rows[static_cast<size_t>(y)][0] = rows[static_cast<size_t>(y)][static_cast<size_t>(w - 1)] = '#';
  const int32_t lx = 5 + across, ly = floor - up;
  for (int32_t x = lx; x < w; ++x)
    for (int32_t y = ly; y < h; ++y) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  rows[static_cast<size_t>(floor - 1)][2] = 'S';
  rows[static_cast<size_t>(ly - 1)][static_cast<size_t>(w - 3)] = 'E';
  // The pit between floor and ledge is closed below, so a missed jump is not a way.
  return sketch(rows);
}

}  // namespace

TEST(RouteModel, JumpsReachExactlyTheEnvelope) {
  const JumpEnvelope e = envelope();
  for (int32_t up = 0; up <= e.max_up(); ++up)
    for (int32_t across = 2; across <= 9; ++across) {
      const LevelMap map = ledge(up, across);
      const RouteModel model(map, e);
      const auto r = model.route({map.start_x, map.start_y}, *exit_cell(map));
      EXPECT_EQ(r.has_value(), across <= e.across(up)) << up << " up, " << across << " across";
      if (!r) continue;
      int jumps = 0;
      for (const auto& s : r->steps)
        if (s.move == Move::Jump) {
          ++jumps;
          EXPECT_EQ(s.up, up);
          EXPECT_LE(std::abs(s.across), e.across(up));
        }
      EXPECT_EQ(jumps, 1) << up << " up, " << across << " across";
      // Steps chain: each starts where the last one ended.
      Cell at = r->start;
      for (const auto& s : r->steps) {
        EXPECT_EQ(s.from, at);
        at = s.to;
      }
    }
  // One row higher than the envelope never works, however near.
  const LevelMap high = ledge(e.max_up() + 1, 2);
  EXPECT_FALSE(RouteModel(high, e).route({high.start_x, high.start_y}, *exit_cell(high)));
}

// Out of the foot of a shaft one column wide onto the ledge beside it: the
// highest climb right beside him meets the ledge's face, a lower one lands.
TEST(RouteModel, TheHighestClimbLandsNoNearerThanItsNearestLanding) {
  JumpEnvelope e = envelope();
  e.nearest_top = 2;
  auto shaft = [&](int32_t up) {
    std::vector<std::string> rows = {
        "########",  //
        "#......#",  //
        "#......#",  //
        "#......#",  //
        "#....E.#",  //
        "#.######",  //
        "#.######",  //
        "#.######",  //
        "########"};
    rows[static_cast<size_t>(4 + up)][1] = 'S';
    for (int32_t y = 5 + up; y < 8; ++y) rows[static_cast<size_t>(y)][1] = '#';
    return sketch(rows);
  };
  for (int32_t up = 1; up <= e.max_up(); ++up) {
    const LevelMap map = shaft(up);
    const auto r = RouteModel(map, e).route({map.start_x, map.start_y}, *exit_cell(map));
    EXPECT_EQ(r.has_value(), up < e.max_up()) << up << " up";
  }
}

// The highest climb takes all his speed: out of a pit two wide, with a wall
// behind him, he gets no run-up and stays in; three wide, he runs a cell.
TEST(RouteModel, TheHighestClimbNeedsACellToRunFrom) {
  JumpEnvelope e = envelope();
  e.nearest_top = 2;
  auto pit = [&](int32_t wide) {
    std::vector<std::string> rows = {
        "##########",  //
        "#........#",  //
        "#........#",  //
        "#.S....E.#",  //
        "###....###",  //
        "###....###",  //
        "###....###",  //
        "##########"};
    for (int32_t y = 4; y < 7; ++y)
      for (int32_t x = 3 + wide; x < 7; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    return sketch(rows);
  };
  for (int32_t wide : {2, 3}) {
    const LevelMap map = pit(wide);
    const MapAssessment a = assess(map, 1, e);
    EXPECT_EQ(a.kinds[static_cast<size_t>(3 * map.height + 6)], wide == 2 ? Trap : Wins) << wide << " wide";
    EXPECT_EQ(playable(map, 1, e), wide == 3) << wide << " wide";
  }
}

// A portal in a niche of a shaft's wall, as high as he rises: rising beside
// it he meets the ledge under it, and across the shaft, with a wall at his
// back, he has no run-up to fly into it. With a cell to run from he does.
TEST(RouteModel, ANicheAtTheTopOfHisRiseNeedsAFlightFromARunUp) {
  JumpEnvelope e = envelope();
  e.nearest_top = 2;
  auto room = [&](bool run_up) {
    std::vector<std::string> rows = {
        "##########",  //
        "#t....E..#",  //
        "##########",  //
        "######..##",  //
        "#####q..##",  //
        "######..##",  //
        "#.......##",  //
        "#S......##",  //
        "##########"};
    if (run_up) rows[6][8] = rows[7][8] = '.';
    return sketch(rows);
  };
  for (bool run_up : {false, true}) {
    const LevelMap map = room(run_up);
    EXPECT_EQ(RouteModel(map, e).route({1, 7}, *exit_cell(map)).has_value(), run_up) << run_up;
    EXPECT_EQ(playable(map, 1, e), run_up) << run_up;
  }
}

// The arc of a level jump under ground touches nothing through that ground:
// a portal over it stays out of reach.
TEST(RouteModel, ALevelJumpTouchesNoPortalThroughTheGroundOverIt) {
  const LevelMap arc = sketch({
      "########",  //
      "#t.E...#",  //
      "##Q#####",  //
      "########",  //
      "#S.....#",  //
      "########"});
  const JumpEnvelope e = envelope();
  EXPECT_FALSE(RouteModel(arc, e).route({arc.start_x, arc.start_y}, *exit_cell(arc)).has_value());
  EXPECT_FALSE(playable(arc, 1, e));
}

TEST(RouteModel, BrotherRulesForbidDeepDropsAndPortalsFromLevelFour) {
  // Start on a shelf; the only way to the exit is a drop of `depth` rows, or
  // through the portal A that comes out at B beside the exit.
  const std::vector<std::string> drop6 = {
      "##############",  //
      "#............#",  //
      "#S...........#",  //
      "#####........#",  //
      "#............#",  //
      "#............#",  //
      "#............#",  //
      "#............#",  //
      "#...........E#",  //
      "##############"};
  std::vector<std::string> drop5 = drop6;
  drop5.erase(drop5.begin() + 4);
  const std::vector<std::string>& portal = kPortalShelf;
  const JumpEnvelope e = envelope();
  struct Case {
    const std::vector<std::string>* rows;
    bool level3, level4;
  } cases[] = {{&drop6, true, false}, {&drop5, true, true}, {&portal, true, false}};
  for (const auto& c : cases) {
    const LevelMap map = sketch(*c.rows);
    EXPECT_EQ(assess(map, 3, e).winnable, c.level3) << (*c.rows)[2];
    EXPECT_EQ(assess(map, 4, e).winnable, c.level4) << (*c.rows)[2];
    EXPECT_EQ(assess(map, 5, e).winnable, c.level4) << (*c.rows)[2];
  }
  // The portal route names its portal step.
  const LevelMap map = sketch(portal);
  const auto r = RouteModel(map, e).route({map.start_x, map.start_y}, *exit_cell(map));
  ASSERT_TRUE(r);
  bool through = false;
  for (const auto& s : r->steps) through |= s.move == Move::Portal;
  EXPECT_TRUE(through);
}

TEST(RouteModel, ClosedPitsAreTrapsAndSpikedPitsLoseTheExit) {
  // Left of the start a pit too deep to climb out of: closed, or with spikes at
  // its floor that the player can walk into.
  const std::vector<std::string> closed = {
      "################",  //
      "#..............#",  //
      "#..............#",  //
      "#..............#",  //
      "#....S........E#",  //
      "#.#.############",  //
      "#.#.#...........",  //
      "#.#.#...........",  //
      "#...#...........",  //
      "#####..........."};
  std::vector<std::string> spiked = closed;
  spiked[8][1] = '^';
  const JumpEnvelope e = envelope();
  const MapAssessment a = assess(sketch(closed), 1, e);
  EXPECT_TRUE(a.winnable);
  EXPECT_GT(a.traps, 0);
  EXPECT_EQ(a.exit_lost, 0);
  EXPECT_EQ(a.kinds[1 * 10 + 8], Trap);  // the pit's floor, column 1 row 8
  EXPECT_EQ(a.kinds[5 * 10 + 4], Wins);  // the start
  const MapAssessment b = assess(sketch(spiked), 1, e);
  EXPECT_EQ(b.traps, 0);
  EXPECT_GT(b.exit_lost, 0);
  // Nothing is marked that the player cannot reach: the open ground right of
  // the frame is never entered.
  EXPECT_EQ(a.kinds[10 * 10 + 8], Unreached);
}

TEST(RouteModel, AnOddLastColumnIsJudgedAsTheOthers) {
  // The start stands over a drop down the last column to the exit; the same
  // map one solid column wider, its columns paired differently where the model
  // works two columns at a time, must be judged cell for cell alike.
  const std::vector<std::string> odd = {
      "#.....S",  //
      "#.###..",  //
      "#.#.#..",  //
      "#.###.E",  //
      "#######"};
  std::vector<std::string> even = odd;
  for (auto& row : even) row.insert(row.begin(), '#');
  const JumpEnvelope e = envelope();
  const int32_t h = static_cast<int32_t>(odd.size());
  for (const int32_t level : {1, 4}) {
    const MapAssessment a = assess(sketch(odd), level, e), b = assess(sketch(even), level, e);
    EXPECT_TRUE(a.winnable) << level;
    EXPECT_EQ(a.winnable, b.winnable) << level;
    EXPECT_EQ(a.reached, b.reached) << level;
    EXPECT_EQ(a.traps, b.traps) << level;
    EXPECT_EQ(a.exit_lost, b.exit_lost) << level;
    ASSERT_EQ(a.kinds.size() + static_cast<size_t>(h), b.kinds.size());
    EXPECT_TRUE(std::equal(a.kinds.begin(), a.kinds.end(), b.kinds.begin() + h)) << level;
    EXPECT_EQ(playable(sketch(odd), level, e), playable(sketch(even), level, e)) << level;
  }
}

// A portal acts wherever his body touches its sensor, which fills its cell: in
// the ground he stands on or walks against, in a ceiling he can jump to, in
// the bottom row over its spikes. Each portal here leads into a closed pocket
// below the way to the exit (row 6 or 11), which is then a trap.
TEST(RouteModel, PortalsHisBodyTouchesLeadIntoTheirPockets) {
  const std::vector<std::string> pocket = {
      "##############",  //
      "#t...#########",  //
      "##############"};
  auto with_pocket = [&](std::vector<std::string> rows) {
    rows.insert(rows.end(), pocket.begin(), pocket.end());
    return rows;
  };
  // In the floor of his way: he jumps over it, or walks onto it.
  const auto floor = with_pocket({
      "##############",  //
      "#............#",  //
      "#............#",  //
      "#..S.......E.#",  //
      "######Q#######"});
  // In the wall at his side.
  const auto wall = with_pocket({
      "##############",  //
      "#............#",  //
      "#............#",  //
      "#Q.S.......E.#",  //
      "##############"});
  // In the ceiling two rows above his way: a jump takes his head into it.
  const auto ceiling = with_pocket({
      "##############",  //
      "#####Q########",  //
      "#............#",  //
      "#..S.......E.#",  //
      "##############"});
  // In the bottom row over spikes, at the foot of a shaft from a shelf too
  // deep to climb out of: the portal takes him before the spikes.
  const std::vector<std::string> shelf = {
      "##############",  //
      "#............#",  //
      "#..S.......E.#",  //
      "######.#######",  //
      "######.#######",  //
      "######.#######",  //
      "######.#######",  //
      "#......#######",  //
      "##.###########",  //
      "##.###########",  //
      "#^b^^^^^^^^^^#"};
  const auto bottom = with_pocket(shelf);
  const JumpEnvelope e = envelope();
  struct Case {
    const char* name;
    const std::vector<std::string>* rows;
  } cases[] = {{"floor", &floor}, {"wall", &wall}, {"ceiling", &ceiling}, {"bottom row", &bottom}};
  for (const auto& c : cases) {
    const LevelMap map = sketch(*c.rows);
    const MapAssessment a = assess(map, 1, e);
    const size_t pocket_cell = static_cast<size_t>(2 * map.height + map.height - 2);  // (2, h - 2)
    EXPECT_TRUE(a.winnable) << c.name;
    EXPECT_EQ(a.kinds[pocket_cell], Trap) << c.name;
    EXPECT_FALSE(playable(map, 1, e)) << c.name;
    // The start's own way to the exit stays: the portal is his choice.
    EXPECT_EQ(a.kinds[static_cast<size_t>(map.start_x * map.height + map.start_y)], Wins) << c.name;
  }
  // The bottom-row portal leading back up: the shelf wins instead of losing the exit.
  std::vector<std::string> back = shelf;
  back[1][9] = 't';
  const LevelMap map = sketch(back);
  const MapAssessment a = assess(map, 1, e);
  EXPECT_EQ(a.kinds[static_cast<size_t>(4 * map.height + 7)], Wins);  // the shelf, (4, 7)
  EXPECT_EQ(a.exit_lost, 0);
  EXPECT_TRUE(playable(map, 1, e));
}

// A portal in the open four rows over his floor is beyond his head: his
// centre rises into the third row above him, his head no higher, whether he
// jumps in place, flies along that row or runs off an edge below it.
TEST(RouteModel, APortalAboveTheTopOfHisRiseIsNotTouched) {
  // A room with the portal `up` rows over his standing row; its pocket below.
  auto room = [](int32_t up) {
    std::vector<std::string> rows = {
        "##############",  //
        "#............#",  //
        "#............#",  //
        "#............#",  //
        "#............#",  //
        "#..S.......E.#",  //
        "##############",  //
        "##############",  //
        "#t...#########",  //
        "##############"};
    rows[static_cast<size_t>(5 - up)][5] = 'q';
    return sketch(rows);
  };
  const LevelMap high = room(4), low = room(3);
  const size_t pocket = static_cast<size_t>(2 * high.height + 8);  // (2, 8)
  const MapAssessment a = assess(high, 1, envelope());
  EXPECT_EQ(a.kinds[pocket], Unreached);
  EXPECT_EQ(a.traps, 0);
  // One row lower it is touched, and its pocket is a trap.
  EXPECT_EQ(assess(low, 1, envelope()).kinds[pocket], Trap);
}

// Running off an edge under a ceiling, he jumps with his body over the drop
// and rises in its column to the shelf above it: his own column is closed.
// That takes a frame's timing between his ceiling and the drop: the real
// body may make it, a route does not count on it. The shelf it reaches is
// judged as any other (here it wins), and no route from the start wins.
TEST(RouteModel, AJumpFromAnEdgeUnderACeilingIsALooseWay) {
  const LevelMap map = sketch({
      "#########",  //
      "#.......#",  //
      "#E......#",  //
      "####.####",  //
      "####.S..#",  //
      "####.####",  //
      "####^####",  //
      "#########"});
  const JumpEnvelope e = envelope();
  const MapAssessment a = assess(map, 1, e);
  EXPECT_FALSE(a.winnable);
  EXPECT_EQ(a.kinds[static_cast<size_t>(map.start_x * map.height + map.start_y)], ExitLost);
  EXPECT_EQ(a.kinds[static_cast<size_t>(3 * map.height + 2)], Wins) << "the shelf";
  EXPECT_FALSE(RouteModel(map, e).route({map.start_x, map.start_y}, *exit_cell(map)));
}

// Walking off an edge or after a jump's flight he keeps going his way as he
// falls: he lands under an overhang beside his fall (on a slant, or at the
// foot of a narrow shaft), where a straight fall finds only spikes.
TEST(RouteModel, AWalkOffAnEdgeLandsUnderAnOverhang) {
  const std::vector<std::string> slant = {
      "##########",  //
      "##########",  //
      "#####..S.#",  //
      "#......###",  //
      "#E.....###",  //
      "#####^^###",  //
      "##########"};
  const std::vector<std::string> shaft = {
      "##########",  //
      "##########",  //
      "#S..######",  //
      "###.######",  //
      "###.....E#",  //
      "###^######",  //
      "##########"};
  // Over spikes a jump takes him into the shaft, and on under its overhang.
  const std::vector<std::string> jump = {
      "##########",  //
      "#........#",  //
      "####.^^S.#",  //
      "####.#####",  //
      "#E...#####",  //
      "####^#####",  //
      "##########"};
  const JumpEnvelope e = envelope();
  struct Case {
    const char* name;
    const std::vector<std::string>* rows;
    Cell under;
  } cases[] = {{"slant", &slant, {4, 4}}, {"shaft", &shaft, {4, 4}}, {"after a jump", &jump, {3, 4}}};
  for (const auto& c : cases) {
    const LevelMap map = sketch(*c.rows);
    const MapAssessment a = assess(map, 1, e);
    EXPECT_TRUE(a.winnable) << c.name;
    EXPECT_EQ(a.kinds[static_cast<size_t>(c.under.x * map.height + c.under.y)], Wins) << c.name;
    EXPECT_TRUE(playable(map, 1, e)) << c.name;
  }
}

// Walking off an edge under a low ceiling, the real body may come to rest on
// the corner of a shelf two columns over after a fall of one row: no sure way
// lands there, but the pit it leads to is a trap all the same.
TEST(RouteModel, ATrapALittleBeyondTheSureWaysIsATrap) {
  const LevelMap map = sketch({
      "##############",  //
      "#######..S...#",  //
      "#........#####",  //
      "##.####..#####",  //
      "##.####..#####",  //
      "##.####..#####",  //
      "##.####..#####",  //
      "##.####..#####",  //
      "##.####.E#####",  //
      "##############"});
  const JumpEnvelope e = envelope();
  const RouteModel sure(map, e);
  EXPECT_EQ(sure.reachable({map.start_x, map.start_y})[static_cast<size_t>(6 * map.height + 2)], 0)
      << "no sure way onto the shelf";
  const MapAssessment a = assess(map, 1, e);
  EXPECT_TRUE(a.winnable);
  EXPECT_EQ(a.kinds[static_cast<size_t>(6 * map.height + 2)], Wins) << "the shelf, judged by the sure ways";
  EXPECT_EQ(a.kinds[static_cast<size_t>(2 * map.height + 8)], Trap) << "the pit";
  EXPECT_FALSE(playable(map, 1, e));
}

// A journey through a portal goes on as the real body makes it: the fall after
// it may end in another portal or touch one beside it (once he is a cell's
// side out of the portal he came out of; here too high for a jump from where
// the fall ends), he may jump out of the far end he
// stands in and back through it, and the exit ends the level from beside it.
TEST(RouteModel, JourneysGoOnWhereTheBodyTouchesAPortalAfterOne) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Cell cell;
    CellKind kind;
    bool exit_in_ground = false;
  } cases[] = {
      {"a fall after a journey ends in another portal",
       {"##############",  //
        "#............#",  //
        "#S..q......E.#",  //
        "##############",  //
        "#t############",  //
        "#.############",  //
        "#A############",  //
        "##############",  //
        "#B...#########",  //
        "##############"},
       {2, 8},
       Trap},
      {"a fall after a journey touches a portal in the wall",
       {"##############",  //
        "#............#",  //
        "#S..A......E.#",  //
        "##############",  //
        "#B############",  //
        "#.############",  //
        "#.Q###########",  //
        "#.############",  //
        "#.############",  //
        "#.############",  //
        "#.############",  //
        "#.############",  //
        "#....^########",  //
        "##############",  //
        "#t...#########",  //
        "##############"},
       {2, 14},
       Trap},
      {"he jumps out of the far end he stands in and goes back",
       {"##########",  //
        "#........#",  //
        "#S.A...E.#",  //
        "##########",  //
        "##.#######",  //
        "##B#######",  //
        "##########"},
       {2, 5},
       Wins},
      {"the exit in the wall beside him",
       {"#######",  //
        "#.....#",  //
        "#S...E#",  //
        "#######"},
       {1, 2},
       Wins,
       true},
  };
  const JumpEnvelope e = envelope();
  for (const auto& c : cases) {
    LevelMap map = sketch(c.rows);
    if (c.exit_in_ground) map.set_solid(exit_cell(map)->x, exit_cell(map)->y, true);
    const MapAssessment a = assess(map, 1, e);
    EXPECT_TRUE(a.winnable) << c.name;
    EXPECT_EQ(a.kinds[static_cast<size_t>(c.cell.x * map.height + c.cell.y)], c.kind) << c.name;
    EXPECT_EQ(playable(map, 1, e), a.traps == 0) << c.name;
    EXPECT_EQ(a.traps == 0, c.kind != Trap) << c.name;
  }
}

// A route starts from the far end of a two-way portal, where the player stands
// after coming through, and can lead back through it.
TEST(RouteModel, RoutesLeadFromAPortalsFarEnd) {
  const LevelMap map = sketch(kPortalShelf);
  const JumpEnvelope e = envelope();
  const RouteModel model(map, e);
  const auto r = model.route({8, 3}, *exit_cell(map));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->start, (Cell{8, 3}));
  const auto back = model.route({8, 3}, {2, 1});
  ASSERT_TRUE(back);
  EXPECT_TRUE(std::any_of(back->steps.begin(), back->steps.end(), [](const RouteStep& s) { return s.move == Move::Portal; }));
}

TEST(RouteModel, MapTextMarksRouteTrapsStartAndExit) {
  // A one-cell hole over a chamber four rows down: the route jumps the hole;
  // the chamber's floor is a trap.
  const std::vector<std::string> rows = {
      "##########",  //
      "#........#",  //
      "#S......E#",  //
      "####.#####",  //
      "#........#",  //
      "#........#",  //
      "#........#",  //
      "##########"};
  const LevelMap map = sketch(rows);
  const JumpEnvelope e = envelope();
  const MapAssessment a = assess(map, 1, e);
  const auto r = RouteModel(map, e).route({map.start_x, map.start_y}, *exit_cell(map));
  EXPECT_EQ(map_text(map, a, r),
            "##########\n"
            "#........#\n"
            "#S**.***E#\n"
            "####.#####\n"
            "#........#\n"
            "#........#\n"
            "#TTTTTTTT#\n"
            "##########\n");
}

TEST(RouteModel, NoJumpRisesIntoALiftShaftFromBelow) {
  // The exit's shelf is three rows above the floor. Beside the shelf a lift
  // travels between rows 2 and 6: standing under it, the jump up would meet
  // its underside, so the player must ride it or jump from outside its shaft.
  const std::vector<std::string> rows = {
      "##########",  //
      "#........#",  //
      "#........#",  //
      "#.....E..#",  //
      "#.....####",  //
      "#........#",  //
      "#S.......#",  //
      "##########"};
  LevelMap open = sketch(rows);
  LevelMap lift = sketch(rows);
  // Two cells wide, one high, over columns 4-5; it rises from row 6 to row 2.
  lift.platforms.push_back({4, 6, 2, 1, 0, -1, 0, 7});
  const JumpEnvelope e = envelope();
  auto jumps_from_shaft = [&](const LevelMap& map) {
    const auto r = RouteModel(map, e).route({map.start_x, map.start_y}, *exit_cell(map));
    if (!r) return -1;
    int n = 0;
    for (const auto& s : r->steps) n += s.move == Move::Jump && s.up > 0 && (s.from.x == 4 || s.from.x == 5);
    return n;
  };
  EXPECT_EQ(jumps_from_shaft(open), 1);
  EXPECT_EQ(jumps_from_shaft(lift), 0);
}

namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs the map print tool of the build folder (the test's working folder).
ToolRun map_print(const std::string& args) {
  ToolRun r;
  FILE* p = popen(("./map_print " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int s = pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

}  // namespace

TEST(MapPrint, PrintsTheSeededLevelWithItsRouteAndRefusesBadArguments) {
  const ToolRun ok = map_print("4 2 " + std::string(QV_SOURCE_DIR) + "/levels");
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.out.rfind("level 4 seed 2: ", 0), 0u) << ok.out;
  EXPECT_NE(ok.out.find("winnable"), std::string::npos);
  // The whole 100 x 100 map, with one start and one exit, between the line of
  // figures and the route (either may be 100 characters long too).
  int rows = 0;
  const size_t route_line = ok.out.find("\nroute:");
  for (size_t at = ok.out.find('\n') + 1, end; (end = ok.out.find('\n', at)) != std::string::npos && end <= route_line;
       at = end + 1)
    rows += end - at == 100;
  EXPECT_EQ(rows, 100);
  const std::string map = ok.out.substr(ok.out.find('\n') + 1, 101 * 100);
  EXPECT_EQ(std::count(map.begin(), map.end(), 'S'), 1);
  EXPECT_EQ(std::count(map.begin(), map.end(), 'E'), 1);
  EXPECT_GT(std::count(map.begin(), map.end(), '*'), 10);
  EXPECT_NE(ok.out.find("\nroute: "), std::string::npos);
  // The same seed prints the same level.
  EXPECT_EQ(map_print("4 2 " + std::string(QV_SOURCE_DIR) + "/levels").out, ok.out);
  const struct {
    const char* args;
    const char* message;
  } bad[] = {
      {"", "usage: map_print <level 1-5> <seed> [levels folder]"},
      {"6 1", "map_print: level must be a whole number from 1 to 5, got \"6\""},
      {"1 -3", "map_print: seed must be a whole number from 0, got \"-3\""},
      {"1 12x", "map_print: seed must be a whole number from 0, got \"12x\""},
  };
  for (const auto& b : bad) {
    const ToolRun r = map_print(b.args);
    EXPECT_EQ(r.status, 1) << b.args;
    EXPECT_EQ(r.out, std::string(b.message) + "\n") << b.args;
  }
  const ToolRun missing = map_print("1 1 /nonexistent-folder");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out.rfind("map_print: ", 0), 0u) << missing.out;
}
