// Seeded generated levels 1 to 5, built the way the game builds them, judged by
// the route model: the exit can be reached (with the brother on levels 4 and 5),
// and no reachable place holds the player without a way to the exit or a death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/random.h"
#include "level_build/level_entities.h"
#include "level/level_generation.h"
#include "level/level_generator.h"
#include "level/route_model.h"
#include "level_world.h"
#include "level_fixture.h"

using namespace level;

namespace {

const std::string kLevels = std::string(QV_SOURCE_DIR) + "/levels/";

class RouteQuality : public LevelWorld {
 protected:
  // The map level `level` gets with `seed`, rebuilt after a rescue as the game
  // does; `rescued` tells whether the first build was unusable.
  LevelMap build(int32_t level, uint64_t seed, bool* rescued = nullptr) {
    set_level(level);
    rng::seed(seed, static_cast<uint64_t>(level));
    for (bool first = true;; first = false) {
      for (Entity e : with<PartOfLevel>()) e.destroy();
      for (Entity e : with<RestartLevel>()) e.destroy();
      LevelMap map = generate_level_map(kLevels, kMaxGenerations, nullptr, level);
      const bool usable = create_level_entities(world, map);
      if (first && rescued) *rescued = !usable;
      if (usable) return map;
    }
  }
};

// The room template whose stamp covers the cell, for the failure lines.
std::string why(const LevelMap& map, const MapAssessment& a, int32_t level) {
  std::string out;
  if (!a.winnable) out += level > 3 ? "no route the brother can follow" : "no route to the exit";
  if (a.traps > 0) {
    if (!out.empty()) out += "; ";
    out += std::to_string(a.traps) + " trap cells";
    for (size_t i = 0; i < a.kinds.size(); ++i)
      if (a.kinds[i] == Trap) {
        out += " from (" + std::to_string(i / static_cast<size_t>(map.height)) + ", " +
               std::to_string(i % static_cast<size_t>(map.height)) + ")";
        break;
      }
  }
  return out;
}

}  // namespace

TEST_F(RouteQuality, GeneratedLevelsAreWinnableWithoutTraps) {
  const uint64_t seeds = level_test::sweep_seeds(200, 20);
  const JumpEnvelope envelope = tuned_envelope();
  for (int32_t level = 1; level <= 5; ++level) {
    int winnable = 0, clean = 0, no_lost = 0, rescued = 0;
    std::vector<std::string> failures, rescues;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      bool unusable = false;
      const LevelMap map = build(level, seed, &unusable);
      rescued += unusable;
      if (unusable) rescues.push_back(std::to_string(seed));
      const MapAssessment a = assess(map, level, envelope);
      winnable += a.winnable;
      clean += a.traps == 0;
      no_lost += a.exit_lost == 0;
      if (!a.winnable || a.traps > 0) failures.push_back("seed " + std::to_string(seed) + ": " + why(map, a, level));
    }
    const double n = static_cast<double>(seeds);
    printf("[ figures  ] level %d: %.1f%% winnable, %.1f%% without traps, %.1f%% without exit-lost cells\n", level,
           100.0 * winnable / n, 100.0 * clean / n, 100.0 * no_lost / n);
    for (size_t i = 0; i < failures.size() && i < 12; ++i) printf("[ figures  ]   %s\n", failures[i].c_str());
    std::string seeds_text;
    for (const auto& s : rescues) seeds_text += " " + s;
    printf("[ figures  ] level %d: %d of %d maps unusable at their first build%s%s\n", level, rescued,
           static_cast<int>(seeds), rescues.empty() ? "" : ", seeds", seeds_text.c_str());
    EXPECT_GE(winnable, 0.95 * n) << "level " << level;
    EXPECT_GE(clean, 0.95 * n) << "level " << level;
  }
}

// The same figures for the generations before the route check (what the
// templates give by themselves), and where the exit-lost cells of accepted
// maps lie: inside a room, or in the open space between rooms.
TEST(RouteQualityFigures, TemplatesAloneAndExitLostCellsBetweenRooms) {
  const uint64_t seeds = level_test::sweep_seeds(100, 5);
  const JumpEnvelope envelope = tuned_envelope();
  for (int32_t level = 1; level <= 5; ++level) {
    int winnable = 0, clean = 0, no_lost = 0, lost_cells = 0, lost_between = 0, unplayable = 0;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      rng::seed(seed, static_cast<uint64_t>(level));
      LevelGenerator g = load_checked_templates(kLevels);
      const TemplateCopies copies = load_template_copies(g);
      bool first = true;
      for (;;) {
        generate_accepted(g, kMaxGenerations);
        const LevelMap map = finish_generated_map(g, copies);
        const MapAssessment a = assess(map, level, envelope);
        if (first) {
          winnable += a.winnable;
          clean += a.traps == 0;
          no_lost += a.exit_lost == 0;
          first = false;
        }
        if (a.winnable && a.traps == 0) {
          std::vector<uint8_t> in_room(a.kinds.size(), 0);
          for (const auto& r : g.placed_rooms) {
            const auto& t = g.templates[static_cast<size_t>(r.template_index)];
            for (int32_t x = r.x; x < r.x + t.width && x < map.width; ++x)
              for (int32_t y = r.y; y < r.y + t.height && y < map.height; ++y)
                in_room[static_cast<size_t>(x) * static_cast<size_t>(map.height) + static_cast<size_t>(y)] = 1;
          }
          for (size_t i = 0; i < a.kinds.size(); ++i)
            if (a.kinds[i] == ExitLost) {
              ++lost_cells;
              lost_between += !in_room[i];
            }
          break;
        }
        ++unplayable;
        g.placed_rooms.clear();
        g.routes.clear();
        g.main_dead_ends.clear();
        g.branch_dead_ends.clear();
      }
    }
    const double n = static_cast<double>(seeds);
    printf("[ figures  ] level %d before the route check: %.1f%% winnable, %.1f%% without traps, %.1f%% without "
           "exit-lost cells; %.2f finished maps thrown away per build; exit-lost cells of accepted maps between "
           "rooms: %d of %d\n",
           level, 100.0 * winnable / n, 100.0 * clean / n, 100.0 * no_lost / n, unplayable / n, lost_between,
           lost_cells);
  }
}
