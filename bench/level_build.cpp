// Cost of one generated level from our own files, by phase: indexing and loading
// the templates, chaining rooms until a generation is accepted (with the map
// finished), and creating the entities. Each repetition uses its own seed;
// the median and the worst repetition are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/random.h"
#include "level_build/level_build.h"
#include "level_build/level_entities.h"
#include "level/level_generation.h"
#include "level/route_model.h"
#include "ns_per_item_reporter.h"
#include "../tests/support/world_support.h"

namespace {

// Run from the build folder, where levels/ links to the source tree.
const std::string kLevels = "./levels/";
constexpr int kSeeds = 200;

// A world ready for the level build: request removers, tuning, level number.
struct BuildWorld {
  BuildWorld() {
    removers = test_support::removers_of(
        world, {ECS::type_id<PhysicsBodyAddRequest>, ECS::type_id<PhysicsPositionRequest>,
                ECS::type_id<PhysicsAddCircleShapeRequest>, ECS::type_id<PhysicsAddBoxShapeRequest>,
                ECS::type_id<PhysicsAddPolyShapeRequest>});
    world.new_entity().set<GameLevel>({2}).set<Inventory>({}).set<GameState>({0});
  }
  GameWorld world;
  test_support::Removers removers;
};

void use_tuning() {
  GameConfig c;
  c.tile_size = 64;
  c.platform_speed_x = 100;
  c.platform_speed_y = 100;
  c.skeleton_chance = 0.5;
  c.ghost_chance = 0.3;
  set_game_config(c);
}

uint64_t next_seed() {
  static uint64_t seed = 0;
  return ++seed % kSeeds + 1;
}

void BM_TemplateLoading(benchmark::State& state) {
  for (auto _ : state) {
    level::LevelGenerator g = level::load_checked_templates(kLevels);
    benchmark::DoNotOptimize(level::load_template_copies(g));
  }
}

void BM_Generation(benchmark::State& state) {
  const level::LevelGenerator loaded = level::load_checked_templates(kLevels);
  const level::TemplateCopies copies = level::load_template_copies(loaded);
  for (auto _ : state) {
    rng::seed(next_seed(), 1);
    level::LevelGenerator g = loaded;
    level::generate_accepted(g, level::kMaxGenerations);
    benchmark::DoNotOptimize(level::finish_generated_map(g, copies));
  }
}

void BM_EntityCreation(benchmark::State& state) {
  use_tuning();
  for (auto _ : state) {
    state.PauseTiming();
    const uint64_t seed = next_seed();
    rng::seed(seed, 1);
    level::LevelMap map = level::generate_level_map(kLevels);
    auto w = std::make_unique<BuildWorld>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(level::create_level_entities(w->world, map));
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

void BM_WholeBuild(benchmark::State& state) {
  use_tuning();
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<BuildWorld>();
    rng::seed(next_seed(), 1);
    state.ResumeTiming();
    level::LevelMap map = level::generate_level_map(kLevels);
    benchmark::DoNotOptimize(level::create_level_entities(w->world, map));
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

// The generation as the game makes it for a level number: redone until the
// route model finds the map playable (levels 1 and 4: without and with the
// brother's rules). Compare with BM_Generation, which skips that check.
void BM_CheckedGeneration(benchmark::State& state) {
  const int32_t level = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    rng::seed(next_seed(), static_cast<uint64_t>(level));
    benchmark::DoNotOptimize(level::generate_level_map(kLevels, level::kMaxGenerations, nullptr, level));
  }
}

void BM_UncheckedGeneration(benchmark::State& state) {
  for (auto _ : state) {
    rng::seed(next_seed(), 1);
    benchmark::DoNotOptimize(level::generate_level_map(kLevels));
  }
}

// Clearing a level of n tile pictures (each PartOfLevel, RenderTile and
// RenderPosition, as the level build makes them) plus a platform's worth of
// tiles on some: the cost per entity should not grow with n.
void BM_ClearTiles(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<BuildWorld>();
    for (int32_t i = 0; i < n; ++i) {
      Entity e = w->world.new_entity().add(PartOfLevel{}).add(RenderTile{1, i % 32, 0, 0});
      if (i % 64 == 0)
        for (int k = 1; k < 4; ++k) e.add(RenderTile{1, 3, 32.0f * k, 0});
      e.add(RenderPosition{static_cast<float>(i), 0});
    }
    state.ResumeTiming();
    level::clear_previous_level(w->world);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ClearTiles)->RangeMultiplier(2)->Range(1024, 16384)->Unit(benchmark::kMillisecond);

// Where generations are thrown away, over 200 seeds per level number: the
// generator's own acceptance (deepest route's depth, its span, dead ends) and
// then the route check, split into maps that can't be won and maps with traps;
// with the time of each phase per generation that went through it.
void BM_Rejections(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
  const level::LevelGenerator loaded = level::load_checked_templates(kLevels);
  const level::TemplateCopies copies = level::load_template_copies(loaded);
  for (auto _ : state) {
    std::printf("rejected generations (level: generations for %d builds; depth < 10, span < 50, dead ends > 60, "
                "not winnable, traps):",
                kSeeds);
    double t_generate = 0, t_finish = 0, t_check = 0;
    int64_t generations = 0, checks = 0;
    for (int32_t level = 1; level <= 5; ++level) {
      int64_t n = 0, depth = 0, span = 0, dead = 0, lost = 0, traps = 0;
      for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        rng::seed(seed, static_cast<uint64_t>(level));
        level::LevelGenerator g = loaded;
        for (bool done = false; !done;) {
          ++n;
          auto t0 = Clock::now();
          g.generate_routes();
          t_generate += ms(t0);
          const level::LevelRoute* d = &g.routes.front();
          for (const auto& r : g.routes)
            if (r.depth > d->depth) d = &r;
          const int32_t reach = std::abs(d->start_x - d->finish_x) + std::abs(d->start_y - d->finish_y);
          if (d->depth < 10) {
            ++depth;
          } else if (reach < 50) {
            ++span;
          } else if (g.main_dead_ends.size() + g.branch_dead_ends.size() > 60) {
            ++dead;
          } else {
            t0 = Clock::now();
            const level::LevelMap map = level::finish_generated_map(g, copies);
            t_finish += ms(t0);
            t0 = Clock::now();
            done = level::playable_map(map, level);
            t_check += ms(t0);
            ++checks;
            if (!done) ++(level::assess(map, level, level::tuned_envelope()).winnable ? traps : lost);
          }
          level::clear_generation(g);
        }
      }
      generations += n;
      std::printf("%s %d: %lld; %lld, %lld, %lld, %lld, %lld", level > 1 ? ";" : "", level, static_cast<long long>(n),
                  static_cast<long long>(depth), static_cast<long long>(span), static_cast<long long>(dead),
                  static_cast<long long>(lost), static_cast<long long>(traps));
    }
    std::printf("\nms per generation: chaining rooms %.3f; per finished map: finishing %.3f, route check %.3f\n",
                t_generate / static_cast<double>(generations), t_finish / static_cast<double>(checks),
                t_check / static_cast<double>(checks));
  }
}
BENCHMARK(BM_Rejections)->Iterations(1)->Unit(benchmark::kMillisecond);

// The route check alone, on the finished maps the game checks: for each level
// number and seed, every map that passed the generator's own acceptance until
// one passed the check too. Each iteration checks them all once.
void BM_RouteCheck(benchmark::State& state) {
  const level::LevelGenerator loaded = level::load_checked_templates(kLevels);
  const level::TemplateCopies copies = level::load_template_copies(loaded);
  std::vector<std::pair<level::LevelMap, int32_t>> maps;
  for (int32_t level = 1; level <= 5; ++level)
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      rng::seed(seed, static_cast<uint64_t>(level));
      level::LevelGenerator g = loaded;
      for (bool done = false; !done;) {
        level::generate_accepted(g, level::kMaxGenerations);
        maps.emplace_back(level::finish_generated_map(g, copies), level);
        done = level::playable_map(maps.back().first, level);
        level::clear_generation(g);
      }
    }
  int64_t playable = 0;
  for (auto _ : state)
    for (const auto& [map, level] : maps) playable += level::playable_map(map, level);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(maps.size()));
  state.counters["playable"] = static_cast<double>(playable) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RouteCheck)->Unit(benchmark::kMillisecond);

double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

#define QV_PER_SEED(bm)                                                                                  \
  BENCHMARK(bm)->Iterations(1)->Repetitions(kSeeds)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond) \
      ->ComputeStatistics("worst", worst)

QV_PER_SEED(BM_TemplateLoading);
QV_PER_SEED(BM_Generation);
QV_PER_SEED(BM_EntityCreation);
QV_PER_SEED(BM_WholeBuild);
QV_PER_SEED(BM_UncheckedGeneration);
QV_PER_SEED(BM_CheckedGeneration)->Arg(1)->Arg(4);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  NsPerItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_growth(reporter, "BM_ClearTiles", 1024, 16384, 2, "tiles", "clear ns/entity");
  benchmark::Shutdown();
  return 0;
}
