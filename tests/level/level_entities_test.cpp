// The entities a level map turns into: their component lists and values, the
// passes' random draws, and the validity rescue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ecs/error.h"
#include "game/random.h"
#include "level_build/level_entities.h"
#include "level/level_template.h"
#include "level_fixture.h"
#include "level_world.h"

using namespace level;
using level_test::make_template;

namespace {

// Edge length of one cell in world units. Cell (x, y) spans x * T to (x + 1) * T, so a half such
// as 2.5 * T is a cell's middle and a whole multiple is its edge.
constexpr double T = 64;

// A map with one template stamped at (x0, y0) and the start cell set.
LevelMap map_of(const std::vector<std::string>& rows, int32_t x0, int32_t y0, Cell start) {
  // The map is larger than the stamped rows, so tests can put portals or enemies well away from
  // them. The start is given in map cells, not relative to the template's corner.
  LevelMap m(60, 60);
  make_template(rows).stamp(m, x0, y0);
  m.start_x = start.x;
  m.start_y = start.y;
  return m;
}

}  // namespace

class LevelEntities : public LevelWorld {};

// Fills the map by hand instead of stamping a template, so that each expected coordinate below can
// be worked out from the numbers pushed here.
TEST_F(LevelEntities, GroundPlatformRampAndSpikeBodies) {
  LevelMap m(40, 40);
  for (int32_t y = 4; y <= 6; ++y) m.set_solid(2, y, true);  // a wall column
  for (int32_t x = 3; x <= 7; ++x) m.set_solid(x, 10, true);  // a floor run
  // The last two numbers are the range in cells, and the two before them the direction: this
  // platform moves sideways, the next one starts upwards.
  m.platforms.push_back({20, 5, 2, 1, 1, 0, 10, 20});
  m.platforms.push_back({25, 5, 1, 2, 0, -1, 10, 20});
  // Tile values are stored one higher than the frame shown: 3 and 4 here come out as frames 2 and
  // 3 below.
  m.platform_tiles(20, 5) = 3;
  m.platform_tiles(21, 5) = 4;
  // The sign of the last number gives the side the ramp falls to. With -1 the high end is at the
  // right edge, 6 * T; with 3 it is at the left edge, 10 * T, and the low end is three cells
  // further right and down.
  m.ramps.push_back({5, 8, -1});
  m.ramps.push_back({10, 20, 3});
  m.spikes.push_back({4, 30, 3});
  m.start_x = 1;
  m.start_y = 35;
  m.add_portal(Final, 30, 10, 0, 0);
  set_level(4);
  ASSERT_TRUE(create_level_entities(world, m));

  const auto boxes = with<PhysicsAddBoxShapeRequest>();
  std::vector<std::string> kinds_seen;
  // Wall strip of rows 4 to 6: from the middle of its top cell to 9/10 of its bottom.
  const auto wall = world.pool<PhysicsAddBoxShapeRequest>().value_at(0);
  EXPECT_EQ(std::tuple(wall.x1, wall.y1, wall.x2, wall.y2), std::tuple(2 * T, 4.5 * T, 3 * T, 6 * T + 0.9 * T));
  // The names come in catalogue order whatever order they were added in, so comparing the whole
  // string also catches a component too many.
  EXPECT_EQ(kinds(boxes[0]), "PartOfLevel,PhysicsBodyAddRequest,PhysicsAddBoxShapeRequest,");

  const auto platforms = with<IsMovingPlatform>();
  ASSERT_EQ(platforms.size(), 2u);
  const auto h = platforms[0].get<IsMovingPlatform>(), v = platforms[1].get<IsMovingPlatform>();
  EXPECT_TRUE(h.horizontal);
  // The limits apply to the platform's left edge. Range 10 to 20 with width 2 gives 10 + 1 = 11
  // and 20 - 2 = 18, so its right edge stops at 20 * T.
  EXPECT_EQ(std::tuple(h.min, h.max, h.speed_x, h.speed_y), std::tuple(float(11 * T), float(18 * T), 100.0, 0.0));
  EXPECT_FALSE(v.horizontal);
  // The top edge runs from row 12 to row 18, which is 20 less the height of 2. The direction of -1
  // makes the speed negative, since y grows downwards.
  EXPECT_EQ(std::tuple(v.min, v.max, v.speed_y), std::tuple(float(12 * T), float(18 * T), -50.0));
  EXPECT_EQ(kinds(platforms[0]),
            "RenderTile,RenderPosition,IsMovingPlatform,PartOfLevel,PhysicsBodyAddRequest,PhysicsPositionComponent,"
            "PhysicsPositionRequest,PhysicsAddBoxShapeRequest,");
  const auto body = platforms[0].get<PhysicsBodyAddRequest>();
  EXPECT_EQ(std::tuple(body.material, body.x, body.y), std::tuple(8, 20 * T, 5 * T));
  const auto push = platforms[0].get<PhysicsPositionRequest>();
  EXPECT_EQ(std::tuple(push.mode, push.vx, push.vy), std::tuple(3, 100.0, 0.0));
  const auto tiles = all_of<RenderTile>(platforms[0]);
  ASSERT_EQ(tiles.size(), 2u);
  // Both tiles hang on one body, placed at the platform's top left corner, so their offsets are
  // the tile middles measured from there: half a cell and one and a half.
  EXPECT_EQ(std::tuple(tiles[0].frame, tiles[0].offset_x, tiles[1].frame, tiles[1].offset_x),
            std::tuple(2, float(0.5 * T), 3, float(1.5 * T)));

  const auto ramps = with<PhysicsAddPolyShapeRequest>();
  ASSERT_EQ(ramps.size(), 2u);
  // Returns a copy of the list behind the pointer, so the comparisons look at the corner values
  // and not at addresses.
  auto points = [](Entity e) { return *e.get<PhysicsAddPolyShapeRequest>().points; };
  // At a length of one cell the second and third corners coincide, yet the shape still has four
  // points. The high corner lies one unit below the cell's top edge.
  EXPECT_EQ(points(ramps[0]),
            (std::vector<PolyPoint>{{6 * T, 8 * T + 1}, {5 * T, 9 * T}, {5 * T, 9 * T}, {6 * T, 9 * T}}));
  EXPECT_EQ(points(ramps[1]), (std::vector<PolyPoint>{{10 * T, 20 * T + 1}, {13 * T, 23 * T}, {11 * T, 23 * T},
                                                      {10 * T, 22 * T}}));

  // Floor runs by rows: the wall's top cell (2, 4), then columns 3 to 7 of row 10,
  // each with a waypoint at both ends.
  const auto waypoints = with<SkeletonWaypoint>();
  // Two floor runs with two ends each. Entries 0 and 1 belong to the wall's top cell and 2 and 3
  // to the floor in row 10.
  ASSERT_EQ(waypoints.size(), 4u);
  // The directions point inwards: 1 at the left end and -1 at the right end, back along the run.
  EXPECT_EQ(waypoints[2].get<SkeletonWaypoint>().direction, 1);
  EXPECT_EQ(waypoints[3].get<SkeletonWaypoint>().direction, -1);
  const auto left = waypoints[2].get<PhysicsAddCircleShapeRequest>();
  const auto right = waypoints[3].get<PhysicsAddCircleShapeRequest>();
  // The circles sit two units outside the run's ends, in the middle of the open row above the
  // floor.
  EXPECT_EQ(std::tuple(left.x, left.y, left.radius), std::tuple(3 * T - 2, 9.5 * T, 10.0));
  EXPECT_EQ(std::tuple(right.x, right.y), std::tuple(8 * T + 2, 9.5 * T));
  EXPECT_EQ(waypoints[3].get<PhysicsBodyAddRequest>().material, 10);
  // These boxes are looked up by their corners, so the test doesn't depend on their place among
  // the other boxes. A floor fills the upper half of its row, spikes the lower half of theirs.
  bool floor_found = false, spikes_found = false;
  for (Entity e : boxes) {
    const auto b = e.get<PhysicsAddBoxShapeRequest>();
    floor_found |= b.x1 == 3 * T && b.y1 == 10 * T && b.x2 == 8 * T && b.y2 == 10.5 * T;
    spikes_found |= b.x1 == 4 * T && b.y1 == 30.5 * T && b.x2 == 7 * T && b.y2 == 31 * T &&
                    e.get<PhysicsBodyAddRequest>().material == 12;
  }
  EXPECT_TRUE(floor_found);
  EXPECT_TRUE(spikes_found);
}

// A two-way link becomes two teleports, one at each end, and a one-way link becomes one. The final
// portal gets no Teleport, which leaves three.
TEST_F(LevelEntities, PortalsPlayerBrotherAndSingletons) {
  LevelMap m(40, 40);
  m.start_x = 2;
  m.start_y = 3;
  m.add_portal(TwoWay, 10, 3, 12, 5);
  m.add_portal(OneWay, 15, 3, 2, 3);
  m.add_portal(Final, 30, 3, 0, 0);
  m.interesting_points = {{2, 3}, {9, 9}};
  set_level(4);
  ASSERT_TRUE(create_level_entities(world, m));

  const auto teleports = with<Teleport>();
  ASSERT_EQ(teleports.size(), 3u);
  auto target = [](Entity e) {
    const auto t = e.get<Teleport>();
    return std::tuple(t.target_x, t.target_y, t.one_sided);
  };
  EXPECT_EQ(target(teleports[0]), std::tuple(12.5 * T, 5.5 * T, false));
  EXPECT_EQ(target(teleports[1]), std::tuple(10.5 * T, 3.5 * T, false));
  EXPECT_EQ(target(teleports[2]), std::tuple(2.5 * T, 3.5 * T, true));
  // A teleport's own body is placed at its cell's left edge, while the targets above are cell
  // middles.
  EXPECT_EQ(teleports[1].get<PhysicsBodyAddRequest>().x, 12 * T);
  EXPECT_EQ(kinds(teleports[0]), "PartOfLevel,Teleport,PhysicsBodyAddRequest,PhysicsAddBoxShapeRequest,");

  const auto finals = with<FinalPortal>();
  ASSERT_EQ(finals.size(), 1u);
  EXPECT_EQ(kinds(finals[0]),
            "PartOfLevel,CompassTarget,FinalPortal,PhysicsBodyAddRequest,PhysicsPositionComponent,"
            "PhysicsAddBoxShapeRequest,");

  ASSERT_EQ(player_list().size(), 1u);
  const Entity p = player_list()[0];
  EXPECT_EQ(kinds(p),
            "RenderTile,RenderPosition,RenderRotation,RenderScale,RenderLayer,RenderColor,TrackingCamera,CheckStand,"
            "ReceiveMoveEvents,PartOfLevel,LookDirection,PlayerAnimation,Health,ShowHealth,DamagedTimer,Teleportable,"
            "OneSideTeleportable,PhysicsBodyAddRequest,PhysicsPositionComponent,");
  const auto pb = p.get<PhysicsBodyAddRequest>();
  // The player's body starts in the middle of the start cell, unlike the brother's, which is
  // placed at its corner.
  EXPECT_EQ(std::tuple(pb.material, pb.x, pb.y), std::tuple(0, 2.5 * T, 3.5 * T));
  EXPECT_EQ(p.get<Health>().hp, 100.0f);
  EXPECT_EQ(p.get<RenderTile>().offset_y, -10.0f);
  EXPECT_EQ(p.get<RenderColor>().color, 0xFFFFFFFFu);

  ASSERT_EQ(brother_list().size(), 1u);
  const Entity b = brother_list()[0];
  EXPECT_EQ(kinds(b),
            "RenderTile,RenderPosition,RenderRotation,RenderScale,RenderLayer,RenderColor,PartOfLevel,LookDirection,"
            "InitialPosition,BrotherAI,PhysicsBodyAddRequest,PhysicsPositionComponent,");
  EXPECT_TRUE(b.get<BrotherAI>().seeks_loot);
  EXPECT_EQ(b.get<PhysicsBodyAddRequest>().x, 2 * T);  // the start cell's corner
  EXPECT_EQ(b.get<RenderColor>().color, 0xFFFFFF96u);

  // The fixture sets up GameState with 7, so a zero here shows that the build resets it.
  EXPECT_EQ(world.get_singleton<GameState>().tick, 0);
  EXPECT_EQ(*world.get_singleton<InterestingPoints>().points, (std::vector<TileCell>{{2, 3}, {9, 9}}));
}

// On this level the brother takes over the exit: he carries the CompassTarget, no FinalPortal is
// made, and he starts at the portal's cell instead of the start cell.
TEST_F(LevelEntities, OnLevelThreeTheBrotherStandsOnTheFinalPortal) {
  LevelMap m(40, 40);
  m.start_x = 2;
  m.start_y = 3;
  m.add_portal(Final, 30, 3, 0, 0);
  set_level(3);
  ASSERT_TRUE(create_level_entities(world, m));
  EXPECT_TRUE(with<FinalPortal>().empty());
  ASSERT_EQ(brother_list().size(), 1u);
  const Entity b = brother_list()[0];
  EXPECT_TRUE(b.has<CompassTarget>());
  EXPECT_FALSE(b.get<BrotherAI>().seeks_loot);
  EXPECT_EQ(b.get<InitialPosition>().x, 30 * T);
  for (Entity e : with<RenderTile>()) {
    // The player and the brother have pictures of their own, so they are left out of the search
    // for the exit's frame.
    if (!e.has<PlayerAnimation>() && !e.has<BrotherAI>()) {
      EXPECT_NE(e.get<RenderTile>().frame, 10) << "no exit tile";
    }
  }
}

TEST_F(LevelEntities, EnemiesSkipTheStartAndNeverAppearOnLevelOne) {
  const std::vector<std::string> row = {"k........gk."};
  // Start at (0, 1): the skeleton at column 0 and the ghost at column 9 (one row
  // down) are too near; the skeleton at column 10 is not.
  LevelMap m = map_of(row, 0, 2, {0, 1});
  m.add_portal(Final, 50, 50, 0, 0);
  ASSERT_TRUE(create_level_entities(world, m));
  const auto enemies = with<InitialPosition>();
  // The brother holds InitialPosition too when he is built, so a count of one also means that he
  // is not among the holders on the fixture's level 2.
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(kinds(enemies[0]),
            "RenderTile,RenderPosition,RenderRotation,RenderScale,RenderLayer,RenderColor,PartOfLevel,LookDirection,"
            "SkeletonAnimation,SkeletonAI,InitialPosition,PhysicsBodyAddRequest,PhysicsPositionComponent,");
  EXPECT_EQ(enemies[0].get<PhysicsBodyAddRequest>().x, 10.5 * T);
  EXPECT_EQ(enemies[0].get<SkeletonAI>().direction, 1);
  EXPECT_EQ(enemies[0].get<RenderScale>().y, 1.5f);

  spawn_enemy(world, 1, 20, 20);
  const Entity ghost = with<GhostAI>().at(0);
  EXPECT_EQ(ghost.get<RenderTile>().tileset, 0);
  EXPECT_EQ(ghost.get<PhysicsBodyAddRequest>().material, 6);
  set_level(1);
  // An unchanged entity counter shows that nothing was made at all, whichever components it might
  // have held.
  const uint64_t before = world.entity_counter();
  spawn_enemy(world, 0, 30, 30);
  EXPECT_EQ(world.entity_counter(), before);
}

TEST_F(LevelEntities, TilePicturesAndTheirDraws) {
  LevelTemplate t = make_template({"#..", "...", "..."});
  // Values run row by row: 1 and 2 lie in the top row at columns 1 and 2, and 3 lies below the
  // ground cell. Each is shown as its value plus 15, so frames 16 to 18.
  t.background = {0, 1, 2, 3, 0, 0, 0, 0, 0};
  LevelMap m(3, 3);
  t.stamp(m, 0, 0);
  set_level(1);
  ASSERT_TRUE(create_level_entities(world, m));
  // Pairs of a tile's middle and its frame, in slot order, so the list checks the order of
  // creation as well. Columns 0, 1 and 2 have their middles at 32, 96 and 160.
  std::vector<std::pair<float, int32_t>> shown;
  for (Entity e : with<RenderTile>())
    if (!e.has<PlayerAnimation>()) shown.push_back({e.get<RenderPosition>().x, e.get<RenderTile>().frame});
  // Level 1 shows every background tile, column by column; the ground cell sees
  // the map's edge above it as ground.
  EXPECT_EQ(shown, (std::vector<std::pair<float, int32_t>>{{32.0f, 1}, {32.0f, 18}, {96.0f, 16}, {160.0f, 17}}));

  // On other levels each background tile is shown after its own draw of at most 0.33.
  set_level(2);
  // The same seed is set twice: first to work out the three draws here, then to let the build
  // repeat them. A further draw before or between the tiles' own would shift the sequence.
  rng::seed(11, 1);
  std::vector<bool> expected;
  for (int i = 0; i < 3; ++i) expected.push_back(rng::rand_float() <= 0.33);
  rng::seed(11, 1);
  // Clears the first build's pictures, or they would be counted again below. The loop runs over a
  // list made beforehand, so destroying entities doesn't disturb it.
  for (Entity e : with<RenderTile>()) e.destroy();
  ASSERT_TRUE(create_level_entities(world, m));
  int backgrounds = 0;
  // Background frames begin at 16 here, which keeps the ground cell's frame 1 out of the count.
  for (Entity e : with<RenderTile>()) backgrounds += e.get<RenderTile>().frame >= 16;
  EXPECT_EQ(backgrounds, std::count(expected.begin(), expected.end(), true));
}
