// Our own level files: every room can be crossed from each entry to each exit
// with the tuned jump, and seeded generations from them are accepted and playable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/random.h"
#include "level/level_generation.h"
#include "level/level_generator.h"
#include "level/level_template.h"
#include "level_build/level_entities.h"
#include "level_world.h"
#include "reach_model.h"
#include "level_fixture.h"

using namespace level;
using level_test::Movement;

namespace {

const std::string kLevels = std::string(QV_SOURCE_DIR) + "/levels/";

Movement tuned_movement() { return level_test::movement_from_tuning(level_test::load_tuning()); }

std::vector<Cell> marker_cells(const TemplateInfo& t, int32_t kind) {
  std::vector<Cell> out;
  for (int32_t side = Top; side <= Right; ++side)
    for (const auto& m : t.markers[static_cast<size_t>(side)])
      if (m.kind == kind) {
        const auto [dx, dy] = t.marker_offset(side, m.position, false);
        out.push_back({dx, dy});
      }
  return out;
}

// Our templates into the generator, their warnings (tested once, below) unprinted.
void load_quietly(LevelGenerator& g) {
  testing::internal::CaptureStdout();
  g.load_templates();
  testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(OwnTemplates, SetPassesChecksAndEveryEntryReachesEveryExit) {
  const Movement m = tuned_movement();
  EXPECT_GE(m.jump_height, 1);
  EXPECT_GE(m.jump_width, 3);
  LevelGenerator g(kLevelSize, kLevels);
  testing::internal::CaptureStdout();
  g.load_templates();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no warnings for our own files";
  ASSERT_NO_THROW(g.check_templates());
  for (const auto& info : g.templates) {
    const LevelTemplate t = LevelTemplate::load(info.path);
    for (bool flipped : {false, true}) {
      const LevelTemplate room = flipped ? t.flipped() : t;
      LevelMap map(kLevelSize, kLevelSize);
      room.stamp(map, 1, 1);
      auto place = [&](Cell c) { return Cell{1 + (flipped ? info.width - 1 - c.x : c.x), 1 + c.y}; };
      std::vector<Cell> entries = marker_cells(info, NormalEnter), exits = marker_cells(info, NormalExit);
      for (const Cell& c : marker_cells(info, FailEnter)) entries.push_back(c);
      for (const Cell& c : marker_cells(info, FailExit)) exits.push_back(c);
      for (const Cell& in : entries) {
        const Cell from = place(in);
        for (const auto& link : map.portals)
          EXPECT_FALSE(std::abs(link.x - from.x) < 2 && std::abs(link.y - from.y) < 2)
              << info.path << ": portal next to an entry";
        for (const Cell& out : exits)
          EXPECT_TRUE(level_test::reaches(map, from, place(out), m))
              << room.name << ": entry (" << in.x << ", " << in.y << ") does not reach exit (" << out.x << ", "
              << out.y << ")";
      }
    }
  }
}

// A level starts on a NormalEnter marker of its first room, and the brother
// spawns there: a start in a ceiling opening that drops the player far at once
// leaves him behind. Every such marker has ground at most one row below it.
TEST(OwnTemplates, EveryStartStandsWithinOneRowOfGround) {
  LevelGenerator g(kLevelSize, kLevels);
  load_quietly(g);
  int32_t starts = 0;
  for (const auto& info : g.templates) {
    const LevelTemplate t = LevelTemplate::load(info.path);
    LevelMap map(kLevelSize, kLevelSize);
    t.stamp(map, 1, 1);
    for (const Cell& c : marker_cells(info, NormalEnter)) {
      ++starts;
      int32_t x = 1 + c.x, y = 1 + c.y, fall = 0;
      while (y + 1 < map.height && !map.solid(x, y + 1)) ++y, ++fall;
      EXPECT_LE(fall, 1) << info.path << ": a start at (" << c.x << ", " << c.y << ") falls " << fall << " rows";
    }
  }
  EXPECT_GT(starts, 0);
}

// A lift that comes down onto the ground squeezes a player standing under it
// and the physics pushes him out through a thin floor, into whatever lies
// under the room. Every lift stops with a free row between it and the ground.
TEST(OwnTemplates, EveryLiftStopsARowAboveTheGround) {
  LevelGenerator g(kLevelSize, kLevels);
  load_quietly(g);
  int32_t lifts = 0;
  for (const auto& info : g.templates) {
    const LevelTemplate t = LevelTemplate::load(info.path);
    for (bool flipped : {false, true}) {
      LevelMap map(kLevelSize, kLevelSize);
      (flipped ? t.flipped() : t).stamp(map, 1, 1);
      for (const auto& b : map.platforms) {
        if (b.dir_y == 0) continue;
        ++lifts;
        // Its bottom edge sinks to the top of row range_max.
        for (int32_t x = b.x; x < b.x + b.width; ++x)
          EXPECT_FALSE(map.solid(x, b.range_max))
              << info.path << (flipped ? " (flipped)" : "") << ": the lift over column " << x - 1 << " comes down onto the ground";
      }
    }
  }
  EXPECT_GT(lifts, 0);
}

TEST(OwnLevels, IntroIsPlayableFromStartToExit) {
  const LevelMap map = level_file_map(kLevels + "intro.json");
  ASSERT_EQ(map.portals.back().kind, Final);
  const Cell exit{map.portals.back().x, map.portals.back().y};
  EXPECT_GE(std::max(std::abs(exit.x - map.start_x), std::abs(exit.y - map.start_y)), 20);
  EXPECT_TRUE(level_test::reaches(map, {map.start_x, map.start_y}, exit, tuned_movement()));
  EXPECT_FALSE(map.platforms.empty());
  EXPECT_FALSE(map.ramps.empty());
  EXPECT_EQ(map.portals.front().kind, TwoWay);
}

namespace {

class OwnLevelBuilds : public LevelWorld {};

Cell cell_of(double x, double y) { return {static_cast<int32_t>(x / 64), static_cast<int32_t>(y / 64)}; }

}  // namespace

// Builds seeded levels 1 to 5 from our own files the way the main loop does
// (rebuilding after a rescue) and checks each against the movement model.
TEST_F(OwnLevelBuilds, SeededLevelsAreAcceptedReachableAndClearOfGround) {
  const uint64_t seeds = level_test::sweep_seeds(500, 40);
  const Movement m = tuned_movement();
  int builds = 0, rescues = 0, reached = 0, max_generations = 0, sum_generations = 0, max_dead_ends = 0;
  int max_rescues = 0, in_ground = 0, dead_end_portals_in_ground = 0;
  for (int32_t level = 1; level <= 5; ++level) {
    set_level(level);
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      rng::seed(seed, static_cast<uint64_t>(level));
      int rescued = 0;
      LevelMap map(1, 1);
      while (true) {
        for (Entity e : with<PartOfLevel>()) e.destroy();
        for (Entity e : with<RestartLevel>()) e.destroy();
        GenerationStats stats;
        map = generate_level_map(kLevels, kMaxGenerations, &stats, level);
        ++builds;
        max_generations = std::max(max_generations, stats.generations);
        sum_generations += stats.generations;
        max_dead_ends = std::max(max_dead_ends, stats.dead_ends);
        if (create_level_entities(world, map)) break;
        ++rescued;
        ASSERT_LT(rescued, 50) << "level " << level << " seed " << seed;
      }
      rescues += rescued;
      max_rescues = std::max(max_rescues, rescued);
      const PortalLink* exit = nullptr;
      for (const auto& p : map.portals)
        if (p.kind == Final) exit = &p;
      ASSERT_NE(exit, nullptr);
      const bool ok = level_test::reaches(map, {map.start_x, map.start_y}, {exit->x, exit->y}, m);
      reached += ok;
      EXPECT_TRUE(ok) << "level " << level << " seed " << seed;

      // Where bodies are placed: the player, enemies from their places, loot,
      // the exit and the rooms' own portals stand in open cells. Extra ghosts may
      // float inside ground; a dead end's portal may sit in a neighbouring wall.
      auto check = [&](Cell c, const char* what) {
        if (map.solid(c.x, c.y)) {
          ++in_ground;
          ADD_FAILURE() << what << " inside ground at (" << c.x << ", " << c.y << "), level " << level << " seed "
                        << seed;
        }
      };
      check({map.start_x, map.start_y}, "player");
      for (Entity e : with<Lootable>()) {
        const auto b = e.get<PhysicsBodyAddRequest>();
        check(cell_of(b.x, b.y), "loot");
      }
      for (Entity e : with<InitialPosition>()) {
        if (e.has<BrotherAI>()) continue;
        const auto p = e.get<InitialPosition>();
        const Cell c = cell_of(p.x, p.y);
        const bool from_place = std::any_of(map.enemy_spawns.begin(), map.enemy_spawns.end(),
                                            [&](const EnemySpawn& s) { return s.x == c.x && s.y == c.y; });
        if (from_place) check(c, "enemy");
      }
      for (const auto& link : map.portals) {
        if (link.kind == OneWay) {
          dead_end_portals_in_ground += map.solid(link.x, link.y);
          continue;
        }
        check({link.x, link.y}, "portal");
      }
    }
  }
  printf("[ figures  ] %d levels, %d builds: generations per build mean %.2f, max %d; rescues %d (max %d for one "
         "level); final portal reached %d of %d; most dead ends %d; bodies in ground %d; dead-end portals in "
         "ground %d\n",
         5 * static_cast<int>(seeds), builds, double(sum_generations) / builds, max_generations, rescues, max_rescues,
         reached, 5 * static_cast<int>(seeds), max_dead_ends, in_ground, dead_end_portals_in_ground);
}
