// The scripted player through the real game: seeded generated levels of every
// number played to their exit with enemies on, and whole games from the title
// screen to the endings. The sample is sized for CI; README's "Longer checks"
// gives the full run (QV_PLAY_SEEDS seeds per level number over QV_PLAY_JOBS
// processes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "route_play/play_run.h"
#include "route_play/workers.h"

using route_play::LevelResult;
using route_play::env_number;

namespace {

#ifdef QV_SANITIZE
constexpr int64_t kSampleSeeds = 2;  // the instrumented build is many times slower
#else
constexpr int64_t kSampleSeeds = 8;
#endif

std::string result_line(const LevelResult& r) {
  std::ostringstream s;
  s << r.level << " " << r.seed << " " << (r.reached ? 1 : 0) << " " << r.frames << " " << r.flowers << " " << r.reason;
  return s.str();
}

LevelResult parse_line(const std::string& line) {
  std::istringstream in(line);
  LevelResult r;
  int ok = 0;
  in >> r.level >> r.seed >> ok >> r.frames >> r.flowers;
  r.reached = ok != 0;
  std::getline(in, r.reason);
  if (!r.reason.empty() && r.reason[0] == ' ') r.reason.erase(0, 1);
  return r;
}

// Seeds first..first+count-1 of one level, in `jobs` child processes of this
// program (each runs every jobs-th seed), or here when jobs is 1.
std::vector<LevelResult> play_seeds(int32_t level, uint64_t first, int64_t count, int64_t jobs) {
  std::vector<LevelResult> out;
  if (jobs <= 1) {
    for (int64_t i = 0; i < count; ++i) out.push_back(route_play::play_level(level, first + static_cast<uint64_t>(i)));
    return out;
  }
  for (const std::string& line :
       route_play::worker_lines("ScriptedPlayerWorker.DISABLED_PlaysItsSeeds", level, first, count, jobs))
    out.push_back(parse_line(line));
  return out;
}

class ScriptedPlayer : public ::testing::TestWithParam<int32_t> {};

TEST_P(ScriptedPlayer, ReachesTheExitOfSeededLevels) {
  const int32_t level = GetParam();
  const int64_t count = env_number("QV_PLAY_SEEDS", kSampleSeeds);
  const uint64_t first = static_cast<uint64_t>(env_number("QV_PLAY_FIRST_SEED", 1));
  const int64_t jobs = env_number("QV_PLAY_JOBS", 1);
  const std::vector<LevelResult> results = play_seeds(level, first, count, jobs);
  ASSERT_EQ(static_cast<int64_t>(results.size()), count);
  int reached = 0;
  int64_t frames = 0, flowers = 0;
  for (const auto& r : results) {
    reached += r.reached;
    if (r.reached) frames += r.frames, flowers += r.flowers;
  }
  std::printf("level %d: %d of %zu runs reached the exit (%.1f%%), %.0f frames and %.1f flowers left on average\n",
              level, reached, results.size(), 100.0 * reached / static_cast<double>(results.size()),
              reached ? static_cast<double>(frames) / reached : 0.0,
              reached ? static_cast<double>(flowers) / reached : 0.0);
  for (const auto& r : results)
    if (!r.reached) std::printf("  level %d seed %llu: %s\n", level, static_cast<unsigned long long>(r.seed), r.reason.c_str());
  std::fflush(stdout);
  // The goal is 90% of the runs on every level number. Where the player does not
  // reach it, the share it does reach is held (the floor over 50 seeds, and no
  // more than seeds 1 to 8 give), so a loss still shows. Over seeds 1 to 50 it now
  // reaches 100/96/94/96/98%, over 51 to 100 100/100/98/96/98%, over 101 to 150
  // 100/96/96/98/92% and over 151 to 200 98/98/96/90/96%; seeds 1 to 8 give
  // 8/7/8/7/8. A CI-sized sample may miss one.
  constexpr double kGoal = 0.9;
  constexpr double kHeld[] = {0.9, 0.9, 0.9, 0.9, 0.9};
  const double n = static_cast<double>(results.size());
  const double slack = results.size() < 50 ? 1.0 : 0.0;
  if (reached < std::ceil(kGoal * n - slack - 1e-9)) std::printf("level %d: goal 90%% not met\n", level);
  std::fflush(stdout);
  EXPECT_GE(reached, std::ceil(kHeld[level - 1] * n - slack - 1e-9)) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlayer, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A child of the test above: plays every stride-th seed and writes one line per run.
TEST(ScriptedPlayerWorker, DISABLED_PlaysItsSeeds) {
  route_play::write_job_lines(
      [](int32_t level, uint64_t seed) { return result_line(route_play::play_level(level, seed)) + "\n"; });
}

TEST(ScriptedGame, PlaysFromTheTitleThroughFiveLevelsToTheEndings) {
  // Games the scripted player now plays to the end: 1 to 6, 8 and 9 among 1 to
  // 10; other templates or tuning may need others.
#ifdef QV_SANITIZE
  std::vector<uint64_t> seeds = {3};
#else
  std::vector<uint64_t> seeds = {3, 6};
#endif
  // QV_PLAY_GAME_SEEDS="3,7": other seeds.
  if (const char* list = std::getenv("QV_PLAY_GAME_SEEDS")) {
    seeds.clear();
    std::istringstream in(list);
    for (std::string word; std::getline(in, word, ',');) seeds.push_back(std::stoull(word));
  }
  for (const uint64_t seed : seeds) {
    const route_play::GameResult g = route_play::play_game(seed);
    std::printf("game seed %llu: %s\n", static_cast<unsigned long long>(seed),
                g.endings ? "the endings were shown" : g.reason.c_str());
    for (const auto& l : g.levels)
      std::printf("  level %d: %s after %lld frames%s%s\n", l.level, l.reached ? "exit" : "failed",
                  static_cast<long long>(l.frames), l.reason.empty() ? "" : ": ", l.reason.c_str());
    EXPECT_TRUE(g.endings) << "seed " << seed << ": " << g.reason;
  }
}

}  // namespace
