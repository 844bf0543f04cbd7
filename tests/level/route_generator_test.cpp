// The route generator: the template set check, fit and marker geometry, room
// choice and whole seeded runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ecs/error.h"
#include "game/random.h"
#include "level/level_generator.h"
#include "level_fixture.h"
#include "support/error_of.h"

using namespace level;
using level_test::make_info;

namespace {

std::string check_error(const std::vector<TemplateInfo>& templates) {
  LevelGenerator g(100);
  g.templates = templates;
  return error_of([&] { g.check_templates(); });
}

// A 4 x 4 room entered on the left and left on the right.
const std::vector<std::string> kCorridor = {"....", "S..E", "....", "####"};

}  // namespace

TEST(TemplateSetCheck, Messages) {
  const auto corridor = make_info(kCorridor, "corridor");
  const auto down_exit = make_info({"....", "S...", "....", ".E.."}, "down");
  const auto top_enter = make_info({".S..", "...E", "....", "...."}, "top");
  const auto fail_left = make_info({"....", "S..E", "...F", "...."}, "fail");
  const auto fail_enter = make_info({"....", "f..E", "....", "...."}, "fenter");
  struct Case {
    const char* what;
    std::vector<TemplateInfo> set;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "no startable templates"},
      {"too small", {make_info({"SE"})}, "no startable templates"},
      {"no entry at all", {make_info({"....", "...E", "....", "...."})}, "no startable templates"},
      {"one answer", {down_exit, top_enter, corridor, corridor}, "too little [NormalEnter] found for Top"},
      {"two answers", {down_exit, top_enter, top_enter, corridor, corridor}, "<no error>"},
      {"no answer on top",
       {make_info({"....", "S..E", "....", ".F.."}), corridor, corridor},
       "no [NormalEnter, FailEnter] found for Top"},
      // A NormalEnter counts toward a FailExit; a template offering both counts twice.
      {"fail exit answered", {fail_left, corridor}, "<no error>"},
      {"fail exit answered once",
       {make_info({"....", "S..E", "....", ".F.."}), make_info({"S...", "...E", "....", "...."}), corridor, corridor},
       "too little [NormalEnter, FailEnter] found for Top"},
      {"both kinds count twice",
       {make_info({"....", "S..E", "....", ".F.."}), make_info({"Sf..", "...E", "....", "...."}), corridor, corridor},
       "<no error>"},
      {"entry without exit",
       {corridor, corridor, fail_enter, make_info({"....", "S...", "....", "...."}, "./levels/dead.json")},
       "template ./levels/dead.json has a NormalEnter but no usable NormalExit"},
      {"top exit is no exit",
       {corridor, corridor, make_info({"..E.", "S...", "....", "...."}, "./levels/up.json")},
       "template ./levels/up.json has a NormalEnter but no usable NormalExit"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_error(c.set), c.expected) << c.what;
}

TEST(RouteGeometry, MessagesOffsetsAndFit) {
  EXPECT_EQ(LevelGenerator::marker_message("too little ", {NormalEnter, FailEnter}, Right),
            "too little [NormalEnter, FailEnter] found for Right");
  EXPECT_EQ(LevelGenerator::marker_message("no ", {7}, 9), "no [7] found for 9");
  EXPECT_EQ(LevelGenerator::bad_side_message(Bottom), "bad dir Bottom");

  const TemplateInfo t = make_info({".....", ".....", "....."});
  EXPECT_EQ(t.marker_offset(Top, 1, false), std::pair(1, 0));
  EXPECT_EQ(t.marker_offset(Top, 1, true), std::pair(3, 0));
  EXPECT_EQ(t.marker_offset(Bottom, 0, true), std::pair(4, 2));
  EXPECT_EQ(t.marker_offset(Left, 2, true), std::pair(0, 2));
  EXPECT_EQ(t.marker_offset(Right, 1, false), std::pair(4, 1));
  EXPECT_EQ(error_of([&] { t.marker_offset(4, 0, false); }), "bad dir 4");

  LevelGenerator g(100);
  g.templates = {make_info(std::vector<std::string>(3, std::string(98, '.'))), t};
  const TemplateInfo& wide = g.templates[0];
  EXPECT_TRUE(wide.fits(1, 1, g));
  EXPECT_FALSE(wide.fits(2, 1, g));   // x + width must stay below the size
  EXPECT_FALSE(wide.fits(0, 5, g));   // column 0 is the border
  EXPECT_FALSE(t.fits(5, 0, g));
  EXPECT_TRUE(t.fits(94, 96, g));
  EXPECT_FALSE(t.fits(94, 97, g));
  g.placed_rooms.push_back({1, 10, 10, false, 0});
  EXPECT_TRUE(t.fits(15, 10, g));   // sharing an edge
  EXPECT_TRUE(t.fits(10, 13, g));
  EXPECT_FALSE(t.fits(14, 12, g));  // one cell overlaps
  EXPECT_FALSE(t.fits(6, 8, g));
}

TEST(RoomChoice, CandidatesMirroringAndEntryOnTarget) {
  LevelGenerator g(100);
  g.templates = {
      make_info({".....", ".....", "....S"}),  // NormalEnter only on its Right edge (bottom corner)
      make_info({"..S..", ".....", "....."}),  // NormalEnter on Top
  };
  rng::seed(42, 54);
  int flipped = 0, plain = 0;
  for (int i = 0; i < 200; ++i) {
    // A needed Left entry: only template 0, and only mirrored.
    auto room = g.pick_room(NormalEnter, Left, 50, 40, 3, -1);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->template_index, 0);
    EXPECT_TRUE(room->flipped);
    EXPECT_EQ(room->depth, 4);
    EXPECT_EQ(std::pair(room->x, room->y), std::pair(50, 38));  // entry (flipped: column 0, row 2) on the target
    // A needed Top entry: template 1, plain or mirrored with equal chance.
    auto top = g.pick_room(NormalEnter, Top, 20, 30, 0, 0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->template_index, 1);
    EXPECT_EQ(std::pair(top->x, top->y), std::pair(18, 30));
    (top->flipped ? flipped : plain)++;
  }
  EXPECT_GT(flipped, 60);
  EXPECT_GT(plain, 60);
  EXPECT_FALSE(g.pick_room(NormalEnter, Top, 20, 30, 0, 1));  // the only candidate is excluded
  EXPECT_FALSE(g.pick_room(FailEnter, Bottom, 20, 30, 0, -1));

  // The exits of a placed room and the cells of its markers, mirrored.
  g.templates = {make_info({".F..", "E..S", "....", ".E.."})};
  const PlacedRoom room{0, 10, 20, true, 2};
  std::vector<OpenExit> queue;
  g.queue_exits(room, NormalExit, queue);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(std::tuple(queue[0].kind, queue[0].side, queue[0].x, queue[0].y, queue[0].depth),
            std::tuple(int32_t{NormalEnter}, int32_t{Top}, 12, 24, 2));
  EXPECT_EQ(std::tuple(queue[1].side, queue[1].x, queue[1].y), std::tuple(int32_t{Left}, 14, 21));  // Left list on the right edge
  queue.clear();
  g.queue_exits(room, FailExit, queue);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(std::tuple(queue[0].kind, queue[0].side, queue[0].x, queue[0].y), std::tuple(int32_t{FailEnter}, int32_t{Bottom}, 12, 19));
  EXPECT_EQ(g.random_marker(room, NormalEnter), (Cell{10, 21}));
  EXPECT_THROW(g.random_marker(room, FailEnter), ECS::Error);
}

namespace {

// A small set that chains: corridors both ways, a drop and a landing.
LevelGenerator small_set() {
  LevelGenerator g(30);
  g.templates = {
      make_info({"....", "S..E", "....", "####"}, "corridor"),
      make_info({"....", "S...", "....", "..E."}, "drop"),
      make_info({"..S.", "....", "...E", "####"}, "landing"),
      make_info({".S..", "....", "E...", "####"}, "landing2"),
      make_info({"....", "S..E", "...F", "####"}, "fork"),
      make_info({"....", "f..E", "....", "####"}, "branch"),
  };
  return g;
}

}  // namespace

TEST(RouteGeneration, SeededRunsAreReproducibleAndConsistent) {
  auto run = [](uint64_t seed) {
    LevelGenerator g = small_set();
    rng::seed(seed, 7);
    g.check_templates();
    while (g.generate_route(3)) {
    }
    while (g.generate_route(0)) {
    }
    return g;
  };
  const LevelGenerator a = run(1), b = run(1);
  EXPECT_EQ(a.placed_rooms, b.placed_rooms);
  EXPECT_EQ(a.routes, b.routes);
  EXPECT_EQ(a.main_dead_ends, b.main_dead_ends);
  EXPECT_NE(run(2).placed_rooms, a.placed_rooms);
  ASSERT_FALSE(a.routes.empty());
  for (const auto& r : a.placed_rooms) {
    const TemplateInfo& t = a.template_of(r);
    EXPECT_TRUE(t.fits(r.x, r.y, LevelGenerator(30))) << "inside the border";
    int overlaps = 0;
    for (const auto& o : a.placed_rooms) {
      const TemplateInfo& u = a.template_of(o);
      overlaps += o.x < r.x + t.width && r.x < o.x + u.width && o.y < r.y + t.height && r.y < o.y + u.height;
    }
    EXPECT_EQ(overlaps, 1) << "only with itself";
  }
  // Start rooms are never flipped; the route's ends are marker cells of rooms.
  for (const auto& route : a.routes) {
    bool start_found = false;
    for (const auto& r : a.placed_rooms)
      if (r.depth == 0 && !r.flipped && route.start_x >= r.x && route.start_x < r.x + 4 && route.start_y >= r.y &&
          route.start_y < r.y + 4)
        start_found = true;
    EXPECT_TRUE(start_found);
  }
}

TEST(RouteGeneration, PinnedRoomListForOneSeed) {
  // Locks the order of the draws: any change to it changes the rooms.
  LevelGenerator g = small_set();
  rng::seed(2024, 1);
  ASSERT_TRUE(g.generate_route(2));
  // Start: landing2 at (17, 22), its Left exit answered by a mirrored corridor,
  // then a mirrored drop whose bottom exit runs into the square's border.
  EXPECT_EQ(g.placed_rooms, (std::vector<PlacedRoom>{{3, 17, 22, false, 0}, {0, 13, 23, true, 1}, {1, 9, 23, true, 2}}));
  EXPECT_EQ(g.routes, (std::vector<LevelRoute>{{2, 18, 22, 10, 26}}));
  EXPECT_EQ(g.main_dead_ends, (std::vector<Cell>{{10, 27}}));
  EXPECT_TRUE(g.branch_dead_ends.empty());
}

TEST(RouteGeneration, MinimumRoomsRollBackAndZeroAlwaysSucceeds) {
  LevelGenerator g = small_set();
  rng::seed(5, 5);
  ASSERT_TRUE(g.generate_route(0));
  const auto rooms = g.placed_rooms;
  const auto dead = g.main_dead_ends;
  const auto routes = g.routes;
  EXPECT_FALSE(g.generate_route(1000));
  EXPECT_EQ(g.placed_rooms, rooms);
  EXPECT_EQ(g.main_dead_ends, dead);
  EXPECT_EQ(g.routes, routes);

  // A lone start room with nowhere to go: success without a route.
  LevelGenerator lone(10);
  lone.templates = {make_info({"....", "S..E", "....", "####"})};
  rng::seed(9, 9);
  ASSERT_TRUE(lone.generate_route(0));
  EXPECT_EQ(lone.placed_rooms.size(), 1u);
  EXPECT_TRUE(lone.routes.empty());
  EXPECT_TRUE(lone.main_dead_ends.empty());  // the start room leaves no dead end
}

namespace {

// A w x h room entered on its left side and left nowhere: a chain of it is its
// start room alone.
TemplateInfo closed_room(int32_t w, int32_t h) {
  std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  rows[1][0] = 'S';
  return make_info(rows, std::to_string(w) + "x" + std::to_string(h));
}

// The start attempts as plainly drawn: a template, its column and its row, up
// to 100 times, each place tested against every room placed.
std::optional<PlacedRoom> plain_start(const LevelGenerator& g, const std::vector<PlacedRoom>& placed) {
  std::vector<int32_t> startable;
  for (int32_t i = 0; i < static_cast<int32_t>(g.templates.size()); ++i)
    if (g.templates[static_cast<size_t>(i)].is_startable()) startable.push_back(i);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int32_t index = startable[static_cast<size_t>(rng::rand(static_cast<int32_t>(startable.size())))];
    const TemplateInfo& t = g.templates[static_cast<size_t>(index)];
    const int32_t x = rng::rand(g.size - t.width), y = rng::rand(g.size - t.height);
    bool fits = x >= 1 && y >= 1 && x + t.width < g.size && y + t.height < g.size;
    for (const auto& r : placed) {
      const TemplateInfo& u = g.template_of(r);
      fits = fits && !(r.x < x + t.width && x < r.x + u.width && r.y < y + t.height && y < r.y + u.height);
    }
    if (fits) return PlacedRoom{index, x, y, false, 0};
  }
  return std::nullopt;
}

}  // namespace

TEST(RouteGeneration, StartRoomsAsPlainAttemptsPlaceThem) {
  // Generations of closed rooms in the square of the game's size: a chain
  // asking for 5 rooms and one for 1 are taken back, then rooms are placed
  // until their places are few and far between. Between generations every
  // other room is taken away. Each generation places what plain attempts do
  // (two of the rooms have one size).
  LevelGenerator g(100);
  g.templates = {closed_room(12, 9), closed_room(20, 6), closed_room(8, 16),
                 closed_room(16, 16), closed_room(6, 4), closed_room(20, 6)};
  const auto plain_generation = [&](std::vector<PlacedRoom>& placed, int& misses) {
    for (int taken_back = 0; taken_back < 2; ++taken_back) (void)plain_start(g, placed);
    while (const auto start = plain_start(g, placed)) placed.push_back(*start);
    for (int i = 0; i < 100; ++i) {
      const auto start = plain_start(g, placed);
      misses += !start;
      if (start) placed.push_back(*start);
    }
  };
  const auto every_other = [](std::vector<PlacedRoom>& rooms) {
    for (size_t i = 0; i < rooms.size(); ++i) rooms.erase(rooms.begin() + static_cast<std::ptrdiff_t>(i));
  };
  std::vector<PlacedRoom> placed;
  int misses = 0;
  for (uint64_t generation = 0; generation < 4; ++generation) {
    every_other(g.placed_rooms);
    every_other(placed);
    rng::seed(77, generation);
    g.generate_routes();
    rng::seed(77, generation);
    plain_generation(placed, misses);
    ASSERT_EQ(g.placed_rooms, placed) << "generation " << generation;
    EXPECT_TRUE(g.routes.empty());
  }
  EXPECT_GT(misses, 100) << "the square filled up, " << placed.size() << " rooms";
}
