// The whole frame of the game on the headless engine: all systems of both trees
// and the physics step, on generated levels of each level number, with walking,
// jumping and throwing input. Reports the median and the 99th percentile of one
// frame, the start-up up to the end of the first frame, and one level build.
// Run from the build folder (it needs resources/ and levels/ there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "ecs/ecs.h"
#include "game/components.h"
#include "game/globals.h"
#include "game/random.h"
#include "level_build/level_build.h"
#include "level/level_generation.h"
#include "qv/headless.h"
#include "render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// This thread's processor time, which other programs on a busy machine do not inflate.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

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

void report(benchmark::State& state, std::vector<double>& ms, const std::string& prefix = "") {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
  state.counters[prefix + "p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters[prefix + "max_ms"] = ms.back();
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
  // Nothing in the walk changes the world, so every run makes the same visits.
  int64_t visits = 0;
  filter->each_entity([&](Entity) { ++visits; });
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    render->process_all(*filter);
    const double t = ms_since(t0);
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
  }
  report(state, ms);
  state.counters["visits"] = static_cast<double>(visits);
  std::sort(ms.begin(), ms.end());
  state.counters["ns_per_visit"] = ms[ms.size() / 2] * 1e6 / static_cast<double>(visits);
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
  std::vector<double> ms, cpu;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = thread_cpu_ms();
    load_level(*g.world);
    const double t = ms_since(t0);
    cpu.push_back(thread_cpu_ms() - c0);
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
    state.PauseTiming();
    timed_pass(g);  // the bodies of the build reach the engine
    state.ResumeTiming();
  }
  report(state, ms);
  report(state, cpu, "cpu_");
}
BENCHMARK(BM_LevelBuild)->Arg(1)->Arg(5)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frames in which the game builds a level between two frames of play.
enum class Rebuilt { Death, LevelChange };

// What one seed's rebuild frame took, and the generations its build made.
struct Rebuild {
  int32_t level;
  uint64_t seed;
  double ms, cpu_ms, next_ms;
  int64_t generations, builds;
};

void print_rebuilds(const char* kind, std::vector<Rebuild> done) {
  std::sort(done.begin(), done.end(), [](const Rebuild& a, const Rebuild& b) { return a.ms > b.ms; });
  std::printf("%s: slowest rebuild frames (level built, seed: ms, processor ms, generations [in builds]):", kind);
  for (size_t i = 0; i < done.size() && i < 8; ++i) {
    std::printf("%s %d, %llu: %.2f, %.2f, %lld", i ? ";" : "", done[i].level,
                static_cast<unsigned long long>(done[i].seed), done[i].ms, done[i].cpu_ms,
                static_cast<long long>(done[i].generations));
    if (done[i].builds != 1) std::printf(" in %lld", static_cast<long long>(done[i].builds));
  }
  std::printf("\n");
  std::map<int64_t, std::pair<int, double>> by_generations;
  for (const auto& r : done) {
    auto& [n, sum] = by_generations[r.generations];
    ++n;
    sum += r.cpu_ms;
  }
  std::printf("%s: rebuild frame by generations (generations: rebuilds, mean processor ms):", kind);
  for (const auto& [gens, v] : by_generations)
    std::printf(" %lld: %d, %.2f;", static_cast<long long>(gens), v.first, v.second / v.first);
  std::printf("\n");
}

// The frame in which a level is built again, and the frame after it, which
// makes the new level's bodies; the generation runs inline, in that frame.
// Death: the player dies with a statuette in hand, the rescue screen is passed
// and the same level is built again, 40 seeds on each level number. Level
// change: the player wins the level, the next level's screen is passed and the
// next level is built, 50 seeds on each of levels 2 to 5. Each seed seeds the
// build of the level played and a few frames of play follow before the timed
// frame; the slowest frames are listed with the generations of their builds
// (two when the level built is rejected and built again after its rescue screen).
void BM_RebuildFrame(benchmark::State& state) {
  const Rebuilt kind = state.range(0) == 0 ? Rebuilt::Death : Rebuilt::LevelChange;
  const char* name = kind == Rebuilt::Death ? "death" : "level change";
  state.SetLabel(name);
  const int32_t per_level = kind == Rebuilt::Death ? 40 : 50, first = kind == Rebuilt::Death ? 1 : 2;
  const int32_t levels = kind == Rebuilt::Death ? 5 : 4;
  std::vector<Rebuild> done;
  int32_t level = 0;
  uint64_t seed = 0;
  Game g;
  for (auto _ : state) {
    ++seed;
    state.PauseTiming();
    const int32_t built = first + static_cast<int32_t>((seed - 1) / per_level % levels);
    const int32_t played = kind == Rebuilt::Death ? built : built - 1;
    if (built != level) {
      level = built;
      g = started_at_level(played, 1 << 20);
    }
    g.world->created_singleton<GameLevel>().level = played;
    rng::seed(seed, static_cast<uint64_t>(built));
    load_level(*g.world);
    for (int i = 0; i < 3; ++i) run_frame(g);  // a level that is being played
    if (kind == Rebuilt::Death) {
      g.world->created_singleton<Inventory>().statues = 1;
      player().add<Damage>({1.0e9f});
    } else {
      g.world->new_entity().add(NextLevel{});
    }
    const level::GeneratedTotals before = level::generated_totals();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const double c0 = thread_cpu_ms();
    run_frame(g);
    const double t = ms_since(t0);
    const double cpu = thread_cpu_ms() - c0;
    const level::GeneratedTotals after = level::generated_totals();
    const auto t1 = Clock::now();
    run_frame(g);
    const double next = ms_since(t1);
    state.SetIterationTime(t / 1000.0);
    done.push_back({built, seed, t, cpu, next, after.generations - before.generations, after.builds - before.builds});
  }
  std::vector<double> ms, cpu, next;
  for (const auto& r : done) {
    ms.push_back(r.ms);
    cpu.push_back(r.cpu_ms);
    next.push_back(r.next_ms);
  }
  report(state, ms);
  report(state, cpu, "cpu_");
  std::sort(next.begin(), next.end());
  if (!next.empty()) state.counters["next_frame_p99_ms"] = next[std::min(next.size() - 1, next.size() * 99 / 100)];
  print_rebuilds(name, std::move(done));
}
BENCHMARK(BM_RebuildFrame)->Arg(0)->Arg(1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
