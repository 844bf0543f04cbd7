// Stamping templates into the level map: auto-tiling, solid cells, mirroring and
// the map objects (platform blocks, ramps, spikes, enemies, portals, loot).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ecs/error.h"
#include "level/level_map.h"
#include "level/level_template.h"
#include "level_fixture.h"
#include "support/error_of.h"

using namespace level;
using level_test::make_template;

namespace {

// Tile numbers of one map row over the given columns.
std::vector<int32_t> tile_row(const LevelMap& m, int32_t y, int32_t x0, int32_t x1) {
  std::vector<int32_t> out;
  for (int32_t x = x0; x <= x1; ++x) out.push_back(m.tiles(x, y));
  return out;
}

std::string solid_rows(const LevelMap& m, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  std::string out;
  for (int32_t y = y0; y < y0 + h; ++y) {
    for (int32_t x = x0; x < x0 + w; ++x) out += m.solid(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

LevelMap stamped(const std::vector<std::string>& rows, int32_t x0 = 0, int32_t y0 = 0) {
  LevelMap m(30, 30);
  make_template(rows).stamp(m, x0, y0);
  return m;
}

}  // namespace

TEST(TemplateStamp, GroundTilesFromNeighbours) {
  const LevelMap m = stamped({
      ".......",
      ".#.###.",
      ".......",
      ".......",
      "##.....",
      "##.....",
  });
  EXPECT_EQ(m.tiles(1, 1), tile::Plain);                                       // lone cell
  EXPECT_EQ(tile_row(m, 1, 3, 5), (std::vector<int32_t>{3, 1, 4}));            // open row: ends
  EXPECT_EQ(tile_row(m, 4, 0, 1), (std::vector<int32_t>{tile::Plain, tile::Plain}));  // ground below
  EXPECT_EQ(tile_row(m, 5, 0, 1), (std::vector<int32_t>{tile::Covered, tile::Covered}));
  EXPECT_EQ(m.tiles(0, 0), 0);
  EXPECT_EQ(solid_rows(m, 0, 0, 7, 2), ".......\n.#.###.\n");

  // Past the template's edge is ground: a row touching the left edge has no left end.
  const LevelMap edge = stamped({"...", "##.", "..."});
  EXPECT_EQ(tile_row(edge, 1, 0, 1), (std::vector<int32_t>{tile::Plain, tile::RightEnd}));
}

TEST(TemplateStamp, BackgroundAndObjectlessCodesShowBackground) {
  LevelTemplate t = make_template({".kSE"});
  t.background = {3, 0, 1, 32};
  LevelMap m(10, 10);
  t.stamp(m, 2, 3);
  EXPECT_EQ(tile_row(m, 3, 2, 5), (std::vector<int32_t>{19, 0, 17, 48}));
  EXPECT_EQ(m.enemy_spawns, (std::vector<EnemySpawn>{{0, 3, 3}}));
  EXPECT_TRUE(m.portals.empty());
}

TEST(TemplateStamp, PlatformBlocksMoveTheirTilesAndGetRanges) {
  const LevelMap m = stamped(
      {
          "#..........#",
          "#.>>>....k.#",
          "#.>>>...#..#",
          "#..........#",
          "#.^........#",
          "#..........#",
          "#.#........#",
      },
      5, 7);
  ASSERT_EQ(m.platforms.size(), 2u);
  // Horizontal 3 x 2 block: along its middle row 1 nothing to the left (0), the
  // enemy place at column 9 to the right; the ground in row 2 does not count.
  EXPECT_EQ(m.platforms[0], (PlatformBlock{7, 8, 3, 2, 1, 0, 5 + 0, 5 + 9}));
  // Vertical block: column 2 meets the other block above (row 2); below, only rows
  // up to height - 2 are searched, so the ground in row 6 is not met.
  EXPECT_EQ(m.platforms[1], (PlatformBlock{7, 11, 1, 1, 0, -1, 7 + 2, 7 + 6}));
  EXPECT_EQ(tile_row(m, 8, 7, 9), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(m.platform_tiles(7, 8), tile::LeftEnd);
  EXPECT_EQ(m.platform_tiles(8, 8), tile::Plain);
  EXPECT_EQ(m.platform_tiles(9, 8), tile::RightEnd);
  EXPECT_EQ(m.platform_tiles(8, 9), tile::Covered);
  EXPECT_EQ(m.platform_tiles(7, 11), tile::Plain);
  EXPECT_FALSE(m.solid(8, 9));
  EXPECT_FALSE(m.solid(7, 11));
}

TEST(TemplateStamp, PlatformRangeEdgeRules) {
  // Block at the last column closes like any other; next to the edge the range is
  // the neighbouring column itself.
  const LevelMap at_edge = stamped({"....", "...<"});
  ASSERT_EQ(at_edge.platforms.size(), 1u);
  EXPECT_EQ(at_edge.platforms[0], (PlatformBlock{3, 1, 1, 1, -1, 0, 0, 4}));
  const LevelMap open = stamped({"......", "..>...", "......"});
  EXPECT_EQ(open.platforms[0], (PlatformBlock{2, 1, 1, 1, 1, 0, 0, 5}));  // nothing occupied: 0 and width - 1
  const LevelMap vertical = stamped({"v", ".", "."});
  EXPECT_EQ(vertical.platforms[0], (PlatformBlock{0, 0, 1, 1, 0, 1, -1, 2}));
}

TEST(TemplateStamp, RampsClearTheirCellsAndTheCellBelow) {
  const LevelMap m = stamped(
      {
          "......",
          ".\\....",
          "#.\\...",
          "##.\\..",
          "######",
      },
      10, 20);
  EXPECT_EQ(m.ramps, (std::vector<Ramp>{{11, 21, 3}}));
  // Pieces and the cell under each piece are open; the ground under the lowest
  // piece is cleared before it is visited and then gets the normal rule again.
  EXPECT_EQ(solid_rows(m, 10, 20, 6, 5), "......\n......\n#.....\n##....\n######\n");
  EXPECT_EQ(m.tiles(11, 21), tile::SlopeRight);
  EXPECT_EQ(m.tiles(13, 24), tile::UnderSlopeRight);

  LevelMap flipped(40, 40);
  make_template({"......", ".\\....", "#.\\...", "##.\\..", "######"}).flipped().stamp(flipped, 10, 20);
  EXPECT_EQ(flipped.ramps, (std::vector<Ramp>{{14, 21, -3}}));
  EXPECT_EQ(flipped.tiles(14, 21), tile::SlopeLeft);
  EXPECT_EQ(flipped.tiles(12, 24), tile::UnderSlopeLeft);
}

TEST(TemplateStamp, SpikeRuns) {
  const LevelMap m = stamped({"........", "........", "....xxxx", "x.xx...x"}, 1, 1);
  EXPECT_EQ(m.spikes, (std::vector<SpikeRun>{{5, 3, 4}, {1, 4, 1}, {3, 4, 2}, {8, 4, 1}}));
  EXPECT_EQ(m.tiles(5, 3), tile::Spikes);
  EXPECT_FALSE(m.solid(5, 3));
}

TEST(TemplateStamp, PortalsPairWithTheFirstPartner) {
  const LevelMap m = stamped({"P.p", "P.p"}, 3, 4);
  EXPECT_EQ(m.portals, (std::vector<PortalLink>{{TwoWay, 3, 4, 5, 4}, {TwoWay, 3, 5, 5, 4}}));
  EXPECT_EQ(tile_row(m, 5, 3, 5), (std::vector<int32_t>{9, 0, 9}));
  LevelMap m2(5, 5);
  EXPECT_EQ(error_of([&] { make_template({"P.."}, "./levels/room.json").flipped().stamp(m2, 0, 0); }),
            "no matching portal in level ./levels/room.json (flipped)");
}

TEST(TemplateStamp, EnemiesLootAndPortalTiles) {
  LevelMap m = stamped({"kgL"}, 1, 2);
  EXPECT_EQ(m.enemy_spawns, (std::vector<EnemySpawn>{{0, 1, 2}, {1, 2, 2}}));
  EXPECT_EQ(m.loot_points, (std::vector<LootPoint>{{3, 2, true}}));
  m.add_portal(OneWay, 5, 5, 1, 1);
  m.add_portal(Final, 6, 6, 0, 0);
  m.add_portal(7, 7, 7, 0, 0);
  EXPECT_EQ(m.tiles(5, 5), tile::OneWayPortal);
  EXPECT_EQ(m.tiles(6, 6), tile::FinalPortal);
  EXPECT_EQ(m.tiles(7, 7), 0);
  EXPECT_EQ(m.portals.size(), 3u);
  EXPECT_THROW(m.tiles(30, 0), ECS::Error);
}

TEST(TemplateFlip, MirrorsCellsSwapsDirectionsAndStart) {
  LevelTemplate t = make_template({"S.<>^v", "\\/....", ".....E"}, "./levels/r.json");
  t.background = {5, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  t.start_x = 0;
  t.exit_x = 5;
  t.exit_y = 2;
  const LevelTemplate f = t.flipped();
  EXPECT_EQ(f.name, "./levels/r.json (flipped)");
  EXPECT_EQ(f.start_x, 5);
  EXPECT_EQ(std::pair(f.exit_x, f.exit_y), std::pair(0, 0));
  EXPECT_EQ(f.specials, make_template({"v^<>.S", "....\\/", "E....."}).specials);
  EXPECT_EQ(f.background, (std::vector<int32_t>{0, 0, 0, 1, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}
