// The whole frame of the game on the headless engine: all systems of both trees
// and the physics step, on generated levels of each level number, with walking,
// jumping and throwing input. Reports the median and the 99th percentile of one
// frame, the start-up up to the end of the first frame, and one level build.
// Run from the build folder (it needs resources/ and levels/ there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "ecs/ecs.h"
#include "game/components.h"
#include "game/globals.h"
#include "level/level_build.h"
#include "qv/headless.h"
#include "render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Enter every other frame; walking right and left in turns, jumps and flowers.
std::string play_script(int64_t frames) {
  std::string s;
  for (int64_t f = 1; f < frames; f += 2) s += std::to_string(f) + " tap Enter\n";
  for (int64_t f = 10; f < frames; f += 240) {
    s += std::to_string(f) + " down D\n" + std::to_string(f + 110) + " up D\n";
    s += std::to_string(f + 120) + " down A\n" + std::to_string(f + 230) + " up A\n";
    s += std::to_string(f + 40) + " down W\n" + std::to_string(f + 60) + " up W\n";
    s += std::to_string(f + 80) + " cursor 900 300\n" + std::to_string(f + 80) + " click left\n";
  }
  return s;
}

// The engine frame at which the pass of the main loop now running began.
int64_t pass_began = 0;

// A death or an ending shows a final screen that only a close request leaves; nothing
// presses it headless, so a pass that has shown 300 frames of one closes the game.
void close_stalled_screens() {
  qv::headless::set_frame_input([](int64_t frame, qv::headless::FrameInput&) {
    if (frame - pass_began > 300) qv::headless::set_frame_limit(frame);
  });
}

bool timed_pass(Game& g) {
  pass_began = qv::headless::frame();
  return run_frame(g);
}

Game started_at_level(int32_t level, int64_t frames) {
  qv::headless::reset();
  qv::headless::set_recording(false);
  qv::headless::set_script(play_script(frames + 100000));
  close_stalled_screens();
  StartOptions o;
  o.seed = std::make_pair(uint64_t(1000 + level), uint64_t(77));
  Game g = start_game(o);
  while (g.world->get_singleton<GameLevel>().level < level) {
    g.world->new_entity().add(NextLevel{});
    timed_pass(g);
  }
  return g;
}

void report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

// One frame; a game that ends (a death) is started again outside the timing, and its
// last pass, the final screen's frames, is not a frame of play and is left out.
void BM_Frame(benchmark::State& state) {
  const int32_t level = static_cast<int32_t>(state.range(0));
  Game g = started_at_level(level, 1 << 20);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool running = timed_pass(g);
    const double t = ms_since(t0);
    if (running) ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
    if (!running) {
      state.PauseTiming();
      g = started_at_level(level, 1 << 20);
      state.ResumeTiming();
    }
  }
  report(state, ms);
}
BENCHMARK(BM_Frame)->DenseRange(1, 5)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

RenderSystem* find_render_system(ECS::Systems& group) {
  for (auto& child : group.children) {
    if (auto* r = dynamic_cast<RenderSystem*>(child.get())) return r;
    if (auto* sub = dynamic_cast<ECS::Systems*>(child.get()))
      if (RenderSystem* r = find_render_system(*sub)) return r;
  }
  return nullptr;
}

// RenderSystem alone, as the frame runs it: its walk, its step and the engine's SetLayer,
// Sprite and DrawTiled, per visit (ns_per_visit), on the level after 100 frames of play.
void BM_RenderSystem(benchmark::State& state) {
  const int32_t level = static_cast<int32_t>(state.range(0));
  Game g = started_at_level(level, 1 << 20);
  for (int i = 0; i < 100; ++i) timed_pass(g);
  RenderSystem* render = find_render_system(*g.root);
  if (!render) {
    state.SkipWithError("no RenderSystem in the tree");
    return;
  }
  const std::optional<ECS::Filter> filter = render->filter(*g.world);
  int64_t visits = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    int64_t n = 0;
    const auto t0 = Clock::now();
    filter->each_entity([&](Entity e) {
      render->process(e);
      ++n;
    });
    const double t = ms_since(t0);
    ms.push_back(t);
    visits += n;
    state.SetIterationTime(t / 1000.0);
  }
  report(state, ms);
  state.counters["visits"] = static_cast<double>(visits) / static_cast<double>(state.iterations());
  std::sort(ms.begin(), ms.end());
  state.counters["ns_per_visit"] = ms[ms.size() / 2] * 1e6 / (static_cast<double>(visits) / state.iterations());
}
BENCHMARK(BM_RenderSystem)->DenseRange(1, 5)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From nothing to the end of the first frame of level 1 (story screens left at once).
void BM_StartUp(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Game g = started_at_level(1, 100);
    timed_pass(g);
    const double t = ms_since(t0);
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
  }
  report(state, ms);
}
BENCHMARK(BM_StartUp)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// One generated level build: templates read and checked, generation, entities.
void BM_LevelBuild(benchmark::State& state) {
  Game g = started_at_level(static_cast<int32_t>(state.range(0)), 100);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    load_level(*g.world);
    const double t = ms_since(t0);
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
    state.PauseTiming();
    timed_pass(g);  // the bodies of the build reach the engine
    state.ResumeTiming();
  }
  report(state, ms);
}
BENCHMARK(BM_LevelBuild)->Arg(1)->Arg(5)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
