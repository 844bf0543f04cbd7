// One physics step of a busy level: 200 moving bodies over 2,000 static shapes.
#include "engine/engine.h"
#include "qv/headless.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ns_per_item_reporter.h"

namespace {

void place(int32_t body, double x, double y) {
  double vx = 0, vy = 0, a = 0, e = 0;
  BodyCoords(body, 1, &x, &y, &vx, &vy, &a, &e);
}

void BM_PhysicsStep200Bodies2000Shapes(benchmark::State& state) {
  qv::headless::reset();
  qv::headless::set_recording(false);
  EngineSet(11, 1800000);
  EngineSet(12, 990);
  Material(4, 1, 0.5, 0, 1, 0);
  Material(0, 0.025, 0.5, 0, 3, 20);
  Material(2, 0.01, 0.5, 0.5, 0, 10);
  MaterialCollisions(0, 4, 3);
  MaterialCollisions(2, 4, 1);
  MaterialCollisions(0, 2, 2);
  // Ground: 2,000 tile boxes, 50 rows of 40, every other row solid so bodies rest and roll.
  int32_t ground = BodyCreate(4, 1);
  place(ground, 0, 0);
  for (int i = 0; i < 2000; ++i) {
    double x = (i % 200) * 64.0, y = (i / 200) * 256.0 + 200;
    BodyAddShapeBox(ground, x, y, x + 64, y + 64);
  }
  for (int i = 0; i < 200; ++i) {
    int32_t b = BodyCreate(i % 2 ? 0 : 2, 100 + i);
    place(b, (i % 100) * 120.0 + 30, (i / 100) * 256.0 + 100);
  }
  for (int i = 0; i < 120; ++i) EngineProcess();  // let them land
  double v[7];
  uint8_t flag;
  for (auto _ : state) {
    EngineProcess();
    for (int32_t b = 2; b < 202; b += 2)
      while (GetCollisions(b, 4, &flag, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != -1) {
      }
  }
  qv::headless::reset();
}
BENCHMARK(BM_PhysicsStep200Bodies2000Shapes)->Unit(benchmark::kMicrosecond);

// PhysicsReset after a level of n static strips (one box each, as the wall and
// floor strips are) and 40 moving bodies resting on them, stepped until their
// contacts are cached: the cost per body should not grow with n.
void BM_PhysicsReset(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  qv::headless::reset();
  qv::headless::set_recording(false);
  EngineSet(11, 1800000);
  Material(4, 1, 0.5, 0, 1, 0);
  Material(0, 0.025, 0.5, 0, 3, 20);
  MaterialCollisions(0, 4, 3);
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t strip = BodyCreate(4, 1);
      place(strip, 0, 0);
      const double x = (i % 100) * 64.0, y = (i / 100) * 192.0 + 200;
      BodyAddShapeBox(strip, x, y, x + 64, y + 32);
    }
    for (int32_t i = 0; i < 40; ++i) place(BodyCreate(0, 100 + i), (i % 20) * 300.0 + 30, (i / 20) * 192.0 + 150);
    for (int i = 0; i < 30; ++i) EngineProcess();
    state.ResumeTiming();
    PhysicsReset();
  }
  state.SetItemsProcessed(state.iterations() * (n + 40));
  qv::headless::reset();
}
BENCHMARK(BM_PhysicsReset)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  NsPerItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_growth(reporter, "BM_PhysicsReset", 256, 16384, 4, "strips", "reset ns/body");
  benchmark::Shutdown();
  return 0;
}
