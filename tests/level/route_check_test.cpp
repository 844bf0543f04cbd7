// The generator's route check answers like the plain searches of the route
// model, on generated maps before any check (so that unwinnable maps and maps
// with traps occur): winnable exactly when RouteModel::route finds a way to the
// exit under the level's rules, and sampled cells of each kind behave as their
// kind says when searched from on their own. Half the maps get extra ground
// dropped in, to cut routes and close places off.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game/random.h"
#include "level/level_generation.h"
#include "level/route_model.h"
#include "level_fixture.h"

using namespace level;

namespace {

const std::string kLevels = std::string(QV_SOURCE_DIR) + "/levels/";

// Whether a search from the cell finds a route to the exit, and whether the
// cells it reaches take in spikes.
struct Outcomes {
  bool exit = false, death = false;
};
Outcomes outcomes_from(const RouteModel& model, const LevelMap& map, Cell from) {
  Outcomes o;
  o.exit = model.route(from, *exit_cell(map)).has_value();
  const std::vector<uint8_t> seen = model.reachable(from);
  for (const auto& s : map.spikes)
    for (int32_t i = 0; i < s.length; ++i)
      if (map.contains(s.x + i, s.y) && seen[static_cast<size_t>((s.x + i) * map.height + s.y)]) o.death = true;
  return o;
}

}  // namespace

TEST(RouteCheck, AgreesWithThePlainSearchesOnUncheckedMaps) {
  const uint64_t seeds = level_test::sweep_seeds(24, 4);
  const JumpEnvelope env = tuned_envelope();
  int unwinnable = 0, trapped = 0, playable_maps = 0;
  for (int32_t level = 1; level <= 5; ++level)
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      rng::seed(seed, static_cast<uint64_t>(level));
      LevelMap map = generate_level_map(kLevels);  // no route check
      // Every other map gets blocks of ground dropped into it, so that routes
      // are cut and places closed off as our templates no longer do by themselves.
      if (seed % 2 == 0) {
        std::mt19937 gen(static_cast<uint32_t>(seed * 10 + static_cast<uint64_t>(level)));
        for (int k = 0; k < 150; ++k) {
          const int32_t x = 1 + static_cast<int32_t>(gen() % 97), y = 1 + static_cast<int32_t>(gen() % 97);
          for (int32_t dx = 0; dx < 2; ++dx)
            for (int32_t dy = 0; dy < 2; ++dy) map.set_solid(x + dx, y + dy, true);
        }
      }
      const MapAssessment a = assess(map, level, env);
      const auto exit = exit_cell(map);
      ASSERT_TRUE(exit.has_value());
      const Cell start{map.start_x, map.start_y};
      const bool routed =
          RouteModel(map, env, rules_for_level(level, env)).route(start, *exit).has_value();
      const std::string at = "level " + std::to_string(level) + " seed " + std::to_string(seed);
      EXPECT_EQ(a.winnable, routed) << at;
      EXPECT_EQ(playable(map, level, env), a.winnable && a.traps == 0) << at;
      unwinnable += !a.winnable;
      trapped += a.traps > 0;
      playable_maps += a.winnable && a.traps == 0;
      // A few cells of each kind, searched from on their own under the player's rules.
      const RouteModel free(map, env, {});
      int sampled[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < a.kinds.size(); i += 7) {
        const uint8_t k = a.kinds[i];
        if (k == Unreached || sampled[k] >= 3) continue;
        const Cell c{static_cast<int32_t>(i / static_cast<size_t>(map.height)),
                     static_cast<int32_t>(i % static_cast<size_t>(map.height))};
        // A search from a portal's end starts by being carried off; skip those.
        bool portal = false;
        for (const auto& l : map.portals) portal |= (l.x == c.x && l.y == c.y) || (l.target_x == c.x && l.target_y == c.y);
        if (portal) continue;
        ++sampled[k];
        const Outcomes o = outcomes_from(free, map, c);
        const std::string cell = at + " cell (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
        EXPECT_EQ(o.exit, k == Wins) << cell;
        if (k != Wins) {
          EXPECT_EQ(o.death, k == ExitLost) << cell;
        }
      }
    }
  printf("[ figures  ] %d unwinnable, %d with traps, %d playable of %d maps\n", unwinnable, trapped, playable_maps,
         static_cast<int>(5 * seeds));
  // The maps before the check hold every case the check has to tell apart.
  EXPECT_GT(unwinnable, 0);
  EXPECT_GT(trapped, 0);
  EXPECT_GT(playable_maps, 0);
}

// The check keeps its buffers from one map to the next: its answer on a map is
// the same whichever map of another size, with other platforms and portals, it
// checked just before (the first answers of a test run, one process each under
// ctest, are taken with buffers no other map has used).
TEST(RouteCheck, AnswersAlikeWhateverMapWasCheckedBefore) {
  const JumpEnvelope env = tuned_envelope();
  std::vector<std::pair<LevelMap, int32_t>> maps;  // with the level number
  {
    // A small room: floor, a lift, a portal pair over spikes and the exit.
    LevelMap small(24, 14);
    for (int32_t x = 0; x < 24; ++x) small.set_solid(x, 13, true), small.set_solid(x, 0, true);
    for (int32_t y = 0; y < 14; ++y) small.set_solid(0, y, true), small.set_solid(23, y, true);
    for (int32_t x = 10; x < 23; ++x) small.set_solid(x, 6, true);
    small.platforms.push_back({4, 11, 2, 1, 0, 1, 3, 12});
    small.spikes.push_back({14, 12, 4});
    small.portals.push_back({TwoWay, 8, 12, 20, 5});
    small.portals.push_back({Final, 21, 5, 0, 0});
    small.start_x = 2;
    small.start_y = 12;
    maps.push_back({small, 1});
  }
  for (int32_t level = 1; level <= 5; ++level) {
    rng::seed(3, static_cast<uint64_t>(level));
    maps.push_back({generate_level_map(kLevels), level});  // no route check
    maps.push_back(maps.front());
    maps.back().second = level;
  }
  auto answers = [&](const std::pair<LevelMap, int32_t>& m) {
    const MapAssessment a = assess(m.first, m.second, env);
    return std::make_tuple(a.winnable, a.reached, a.exit_lost, a.traps, a.kinds,
                           playable(m.first, m.second, env));
  };
  std::vector<decltype(answers(maps.front()))> first;
  for (const auto& m : maps) first.push_back(answers(m));
  for (size_t before = 0; before < maps.size(); ++before)
    for (size_t i = 0; i < maps.size(); ++i) {
      answers(maps[before]);
      EXPECT_EQ(answers(maps[i]), first[i]) << "map " << i << " after map " << before;
    }
}

// The quick answer is that of the whole assessment on every map the game
// checks, the accepted ones too: those hold places from which only spikes can
// be reached, some of them only through other such places, which the quick
// search must count as ways out.
TEST(RouteCheck, QuickAnswerIsTheAssessmentsOnEveryFinishedMap) {
  const uint64_t seeds = level_test::sweep_seeds(8, 2);
  const JumpEnvelope env = tuned_envelope();
  const LevelGenerator loaded = load_checked_templates(kLevels);
  const TemplateCopies copies = load_template_copies(loaded);
  int accepted_with_exit_lost = 0, rejected = 0;
  for (int32_t level = 1; level <= 5; ++level)
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      rng::seed(seed, static_cast<uint64_t>(level));
      LevelGenerator g = loaded;
      for (bool done = false; !done;) {
        generate_accepted(g, kMaxGenerations);
        const LevelMap map = finish_generated_map(g, copies);
        const MapAssessment a = assess(map, level, env);
        done = playable(map, level, env);
        ASSERT_EQ(done, a.winnable && a.traps == 0) << "level " << level << " seed " << seed;
        accepted_with_exit_lost += done && a.exit_lost > 0;
        rejected += !done;
        clear_generation(g);
      }
    }
  EXPECT_GT(accepted_with_exit_lost, 0);
  EXPECT_GT(rejected, 0);
}

// Every cell the assessment calls winning has a route to the exit, on accepted
// maps of every level number: the far ends of portals too, where the player
// stands after coming through. On the brother's levels each cell of the
// brother's route from the start has a brother's route of its own.
TEST(RouteCheck, EveryWinningCellHasARoute) {
  const uint64_t seeds = level_test::sweep_seeds(4, 1);
  const JumpEnvelope env = tuned_envelope();
  int checked = 0;
  for (int32_t level = 1; level <= 5; ++level)
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      rng::seed(seed + 100, static_cast<uint64_t>(level));
      const LevelMap map = generate_level_map(kLevels, kMaxGenerations, nullptr, level);
      const Cell exit = *exit_cell(map);
      const MapAssessment a = assess(map, level, env);
      const RouteModel player(map, env, {});
      const std::string at = "level " + std::to_string(level) + " seed " + std::to_string(seed + 100);
      for (size_t i = 0; i < a.kinds.size(); ++i) {
        if (a.kinds[i] != Wins) continue;
        const Cell c{static_cast<int32_t>(i / static_cast<size_t>(map.height)),
                     static_cast<int32_t>(i % static_cast<size_t>(map.height))};
        ++checked;
        EXPECT_TRUE(player.route(c, exit)) << at << " cell (" << c.x << ", " << c.y << ")";
      }
      if (level < 4) continue;
      const RouteModel brother(map, env, rules_for_level(level, env));
      const auto way = brother.route({map.start_x, map.start_y}, exit);
      ASSERT_TRUE(way) << at;
      for (const auto& s : way->steps) {
        if (s.to == exit) continue;
        EXPECT_TRUE(brother.route(s.to, exit)) << at << " brother at (" << s.to.x << ", " << s.to.y << ")";
      }
    }
  EXPECT_GT(checked, 0);
}
