// Walks through the real path: a group running one system whose filter walks
// one pool, a 2- or 3-component filter, the any-of group walk, or a MultipleComponents
// pool beside a rare component (the tile animations' walk: most candidates fail), each visit
// reading two components and writing one, against a hand-written loop doing
// the same reads and writes over the same arrays. Prints the ratios after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ecs/ecs.h"
#include "ecs_components.h"
#include "ns_per_item_reporter.h"

namespace {

enum Case { kOnePool, kTwo, kThree, kGroup, kSparse };
const char* const kCaseNames[] = {"OnePool", "TwoComponents", "ThreeComponents", "Group", "SparseBesideTiles"};

// Reads Position and Speed, writes Health.
class StepSystem final : public ECS::SystemOf<StepSystem> {
 public:
  StepSystem(ECS::World& w, Case c) : ECS::SystemOf<StepSystem>(w), case_(c) {}
  std::string_view class_name() const override { return "StepSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& w) const override {
    ECS::Filter f(w);
    switch (case_) {
      case kOnePool: return f.all_of<Health>();
      case kTwo: return f.all_of<Health, Position>();
      case kThree: return f.all_of<Health, Position, Speed>();
      case kGroup: return f.all_of<Health>().any_of<Sprite, Tile>();
      case kSparse: return f.all_of<Tile, Rotation>();
    }
    return f;
  }
  // Only the step's reads and write: a visit counter here would add a store of its
  // own per visit, which the hand loop does not pay.
  void process(Entity e) override {
    e.get_pointer<Health>()->hp += e.get<Position>().x * static_cast<float>(e.get<Speed>().vx);
  }

 private:
  Case case_;
};

// n entities with Health, Position and Speed; a third hold a Tile, every other a
// Sprite, one in 999 a Rotation (one tile in 333 has it).
struct Scene {
  std::unique_ptr<ECS::World> world = std::make_unique<BenchWorld>();
  std::unique_ptr<ECS::Systems> group;
  int64_t visits_per_frame = 0;

  Scene(int n, Case c) {
    ECS::World& w = *world;
    for (int i = 0; i < n; ++i) {
      Entity e = w.new_entity();
      e.add(Health{.hp = 1}).add(Position{.x = float(i % 7)}).add(Speed{.vx = 0.5});
      if (i % 3 == 0) e.add(Tile{});
      if (i % 2 == 0) e.add(Sprite{});
      if (i % 999 == 0) e.add(Rotation{});
    }
    group = std::make_unique<ECS::Systems>(w);
    StepSystem& s = group->add_new<StepSystem>(c);
    group->init();
    // The visits of one frame, counted over the same filter and walk.
    s.filter(w)->each_entity([this](Entity) { ++visits_per_frame; });
  }
};

Scene& scene(int n, Case c) {
  static std::map<std::pair<int, int>, std::unique_ptr<Scene>> cache;
  auto& s = cache[{n, int(c)}];
  if (!s) s = std::make_unique<Scene>(n, c);
  return *s;
}

void BM_Walk(benchmark::State& state) {
  Scene& s = scene(int(state.range(0)), Case(state.range(1)));
  for (auto _ : state) s.group->execute();
  state.SetItemsProcessed(state.iterations() * s.visits_per_frame);
}

void BM_Hand(benchmark::State& state) {
  const Case c = Case(state.range(1));
  Scene& s = scene(int(state.range(0)), c);
  ECS::World& w = *s.world;
  auto& hp = w.pool<Health>();
  auto& pos = w.pool<Position>();
  auto& speed = w.pool<Speed>();
  auto& tile = w.pool<Tile>();
  auto& sprite = w.pool<Sprite>();
  auto& rotation = w.pool<Rotation>();
  auto slot = [](const ECS::BasePool& p, uint64_t id) { return p.index.find(id); };
  // The entity's Health at slot h: the step's reads and its write.
  auto step = [&](int32_t h, uint64_t id) {
    const int32_t p = slot(pos, id), v = slot(speed, id);
    hp.data[size_t(h)].hp += pos.data[size_t(p)].x * static_cast<float>(speed.data[size_t(v)].vx);
  };
  for (auto _ : state) {
    switch (c) {
      case kOnePool:
        for (int32_t i = 0; i < hp.count; ++i) step(i, hp.entities[size_t(i)]);
        break;
      case kTwo:
        for (int32_t i = 0; i < hp.count; ++i)
          if (slot(pos, hp.entities[size_t(i)]) >= 0) step(i, hp.entities[size_t(i)]);
        break;
      case kThree:
        for (int32_t i = 0; i < hp.count; ++i) {
          const uint64_t id = hp.entities[size_t(i)];
          if (slot(pos, id) >= 0 && slot(speed, id) >= 0) step(i, id);
        }
        break;
      case kSparse:
        for (int32_t i = 0; i < tile.count; ++i) {
          const uint64_t id = tile.entities[size_t(i)];
          if (slot(rotation, id) < 0) continue;
          if (int32_t h = slot(hp, id); h >= 0) step(h, id);
        }
        break;
      case kGroup:
        for (int32_t i = 0; i < tile.count; ++i) {
          const uint64_t id = tile.entities[size_t(i)];
          if (int32_t h = slot(hp, id); h >= 0) step(h, id);
        }
        for (int32_t i = 0; i < sprite.count; ++i) {
          const uint64_t id = sprite.entities[size_t(i)];
          if (slot(tile, id) >= 0) continue;
          if (int32_t h = slot(hp, id); h >= 0) step(h, id);
        }
        break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.visits_per_frame);
}

constexpr int kSizes[] = {10000, 100000};

void cases(benchmark::internal::Benchmark* b) {
  for (int n : kSizes)
    for (int c = kOnePool; c <= kSparse; ++c) b->Args({n, c});
}

BENCHMARK(BM_Walk)->Apply(cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hand)->Apply(cases)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  NsPerItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%9s %16s %12s %12s %8s\n", "entities", "walk", "ns/visit", "hand ns/visit", "ratio");
  for (int n : kSizes)
    for (int c = kOnePool; c <= kSparse; ++c) {
      std::string args = "/";
      args += std::to_string(n);
      args += '/';
      args += std::to_string(c);
      const double g = reporter.ns_per_item["BM_Walk" + args];
      const double h = reporter.ns_per_item["BM_Hand" + args];
      if (g > 0 && h > 0) std::printf("%9d %16s %12.2f %12.2f %8.2f\n", n, kCaseNames[c], g, h, g / h);
    }
  benchmark::Shutdown();
  return 0;
}
