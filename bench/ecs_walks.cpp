// Walks through the real path: a group running one system whose filter walks
// one pool, a 2- or 3-component filter, the any-of group walk, or a MultipleComponents
// pool beside a rare component (the tile animations' walk: most candidates fail), each visit
// reading two components and writing one, against a hand-written loop doing
// the same reads and writes over the same arrays. Prints the ratios after the runs,
// from paired rounds (see paired()).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The hand-written loop over the same arrays: one frame of it. The pools are
// looked up once per frame, into locals, as a hand-written loop would.
template <Case c>
__attribute__((noinline)) void hand_frame(ECS::World& w) {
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
  if constexpr (c == kOnePool) {
    for (int32_t i = 0; i < hp.count; ++i) step(i, hp.entities[size_t(i)]);
  } else if constexpr (c == kTwo) {
    for (int32_t i = 0; i < hp.count; ++i)
      if (slot(pos, hp.entities[size_t(i)]) >= 0) step(i, hp.entities[size_t(i)]);
  } else if constexpr (c == kThree) {
    for (int32_t i = 0; i < hp.count; ++i) {
      const uint64_t id = hp.entities[size_t(i)];
      if (slot(pos, id) >= 0 && slot(speed, id) >= 0) step(i, id);
    }
  } else if constexpr (c == kSparse) {
    for (int32_t i = 0; i < tile.count; ++i) {
      const uint64_t id = tile.entities[size_t(i)];
      if (slot(rotation, id) < 0) continue;
      if (int32_t h = slot(hp, id); h >= 0) step(h, id);
    }
  } else {
    for (int32_t i = 0; i < tile.count; ++i) {
      const uint64_t id = tile.entities[size_t(i)];
      if (int32_t h = slot(hp, id); h >= 0) step(h, id);
    }
    for (int32_t i = 0; i < sprite.count; ++i) {
      const uint64_t id = sprite.entities[size_t(i)];
      if (slot(tile, id) >= 0) continue;
      if (int32_t h = slot(hp, id); h >= 0) step(h, id);
    }
  }
  benchmark::ClobberMemory();
}

void hand(ECS::World& w, Case c) {
  switch (c) {
    case kOnePool: return hand_frame<kOnePool>(w);
    case kTwo: return hand_frame<kTwo>(w);
    case kThree: return hand_frame<kThree>(w);
    case kGroup: return hand_frame<kGroup>(w);
    case kSparse: return hand_frame<kSparse>(w);
  }
}

void BM_Hand(benchmark::State& state) {
  const Case c = Case(state.range(1));
  Scene& s = scene(int(state.range(0)), c);
  for (auto _ : state) hand(*s.world, c);
  state.SetItemsProcessed(state.iterations() * s.visits_per_frame);
}

constexpr int kSizes[] = {10000, 100000};

void cases(benchmark::internal::Benchmark* b) {
  for (int n : kSizes)
    for (int c = kOnePool; c <= kSparse; ++c) b->Args({n, c});
}

BENCHMARK(BM_Walk)->Apply(cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hand)->Apply(cases)->Unit(benchmark::kMicrosecond);

// The walk against the hand loop in paired rounds. The time of one and the same
// loop swings by half from one moment to the next on a shared machine, also within
// one process, where the layout is fixed: so each round times the two back to back
// over ~2 ms each, in turn first, and the table gives the median of the rounds'
// ratios, with the quartiles to show how far a single round strays.
struct Paired {
  double walk_ns = 0, hand_ns = 0, ratio = 0, low = 0, high = 0;
};

Paired paired(int n, Case c, int rounds) {
  using Clock = std::chrono::steady_clock;
  Scene& s = scene(n, c);
  const double visits = double(std::max<int64_t>(1, s.visits_per_frame));
  auto time_frames = [](auto&& frame, int frames) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  };
  auto walk = [&] { s.group->execute(); };
  auto by_hand = [&] { hand(*s.world, c); };
  // Warm both, then size a round from the slower side.
  time_frames(walk, 3);
  time_frames(by_hand, 3);
  const double one = std::max(time_frames(walk, 1), time_frames(by_hand, 1));
  const int frames = std::max(1, int(2e6 / std::max(one, 1.0)));
  std::vector<double> ratios, walks, hands;
  for (int r = 0; r < rounds; ++r) {
    double w, h;
    if (r % 2 == 0) {
      w = time_frames(walk, frames);
      h = time_frames(by_hand, frames);
    } else {
      h = time_frames(by_hand, frames);
      w = time_frames(walk, frames);
    }
    walks.push_back(w / frames / visits);
    hands.push_back(h / frames / visits);
    ratios.push_back(w / h);
  }
  auto at = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1) + 0.5)];
  };
  return {at(walks, 0.5), at(hands, 0.5), at(ratios, 0.5), at(ratios, 0.25), at(ratios, 0.75)};
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  NsPerItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  constexpr int kRounds = 41;
  std::printf("\nwalk against hand loop, median of %d paired rounds (ratio quartiles beside)\n", kRounds);
  std::printf("%9s %18s %10s %14s %8s %14s\n", "entities", "walk", "ns/visit", "hand ns/visit", "ratio", "quartiles");
  for (int n : kSizes)
    for (int c = kOnePool; c <= kSparse; ++c) {
      const std::string name = "BM_Walk/" + std::to_string(n) + "/" + std::to_string(c);
      // Only the cases the filter kept; all of them when it kept none.
      if (!reporter.ns_per_item.empty() && !reporter.ns_per_item.count(name)) continue;
      const Paired p = paired(n, Case(c), kRounds);
      std::printf("%9d %18s %10.2f %14.2f %8.2f %6.2f-%.2f\n", n, kCaseNames[c], p.walk_ns, p.hand_ns, p.ratio, p.low,
                  p.high);
    }
  benchmark::Shutdown();
  return 0;
}
