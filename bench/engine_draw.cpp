// Cost of a frame of 10,000 tiles, as a large level draws them, in both back ends.
// The window case needs a display (DISPLAY set, e.g. under xvfb-run); without one it is skipped.
#include "engine/engine.h"
#include "qv/headless.h"
#include "../tests/engine/test_container.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void draw_level(int columns) {
  Camera(0, 0, 1, 1, 0);
  SetLayer(1);
  for (int i = 0; i < 10000; ++i)
    DrawTiled(2, i & 1, static_cast<float>((i % columns) * 32), static_cast<float>((i / columns) * 32), 1, 1, 0,
              0xFFFFFFFF);
  EngineProcess();
}

void BM_Headless10kTiles(benchmark::State& state) {
  qv::test::TestContainer c;
  qv::headless::reset();
  qv::headless::set_recording(state.range(0) != 0);
  EngineInit(c.path().c_str());
  for (auto _ : state) {
    draw_level(100);
    qv::headless::take_calls();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  qv::headless::reset();
}
BENCHMARK(BM_Headless10kTiles)->Arg(0)->Arg(1)->ArgName("recording");

void BM_Window10kTiles(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  qv::test::TestContainer c;
  setenv("QV_UNCAPPED", "1", 1);  // measure the drawing, not the 60 fps limiter
  qv::headless::reset_window();
  qv::headless::set_recording(false);
  EngineInit(c.path().c_str());
  // Arg 0: all 10,000 tiles on screen region around the view; 1: most of them off screen.
  int columns = state.range(0) == 0 ? 40 : 1000;
  for (auto _ : state) draw_level(columns);
  state.SetItemsProcessed(state.iterations() * 10000);
  qv::headless::reset();
}
BENCHMARK(BM_Window10kTiles)->Arg(0)->Arg(1)->ArgName("mostly_culled")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
