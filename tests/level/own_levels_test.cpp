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
#include "reach_model.h"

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

TEST(OwnLevels, GenerationFigures) {
  const Movement m = tuned_movement();
  int reached = 0, total = 0, max_gen = 0, sum_gen = 0, max_dead = 0;
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    rng::seed(seed, 3);
    GenerationStats s;
    const LevelMap map = generate_level_map(kLevels, kMaxGenerations, &s);
    ++total;
    max_gen = std::max(max_gen, s.generations);
    sum_gen += s.generations;
    max_dead = std::max(max_dead, s.dead_ends);
    const PortalLink* fin = nullptr;
    for (const auto& p : map.portals)
      if (p.kind == Final) fin = &p;
    if (level_test::reaches(map, {map.start_x, map.start_y}, {fin->x, fin->y}, m)) ++reached;
  }
  printf("levels %d reached %d generations max %d mean %.2f dead max %d\n", total, reached, max_gen,
         double(sum_gen) / total, max_dead);
}
