// One frame of a group of 10 systems over 10k and 100k entities with 2-4
// components each (one MultipleComponents filter, one any_of filter), against a
// hand-written loop doing the same work over the same pools.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "ecs/ecs.h"
#include "ecs_components.h"
#include "ns_per_item_reporter.h"

namespace {

float g_sink = 0;

// A system with a fixed filter whose step reads one component and writes another.
template <class Read, class Write>
class Step final : public ECS::SystemOf<Step<Read, Write>> {
 public:
  // The filter comes in as a function, so one Step type can be used with different filters:
  // Step<Position, void> is added twice below, once requiring Health and once also excluding Tile.
  Step(ECS::World& w, std::function<ECS::Filter(ECS::World&)> make)
      : ECS::SystemOf<Step<Read, Write>>(w), make_(std::move(make)) {}
  std::string_view class_name() const override { return "Step"; }
  std::optional<ECS::Filter> filter(ECS::World& w) const override { return make_(w); }
  void process(Entity e) override;
  std::function<ECS::Filter(ECS::World&)> make_;
  int64_t visits = 0;
};

// The body is chosen at compile time from Read, so a visit pays for no branch on the kind of step.
// Write matters only when Read is Position: with Rotation the x goes into the angle, otherwise
// into g_sink. Speed and Tile steps update the component they read, and a Damage step takes its
// amount off Health.
template <class Read, class Write>
void Step<Read, Write>::process(Entity e) {
  ++visits;
  if constexpr (std::is_same_v<Read, Position>) {
    const Position p = e.get<Position>();
    if constexpr (std::is_same_v<Write, Rotation>) e.get_pointer<Rotation>()->angle += p.x;
    else g_sink += p.x;
  } else if constexpr (std::is_same_v<Read, Speed>) {
    e.get_pointer<Speed>()->vx += 1;
  } else if constexpr (std::is_same_v<Read, Damage>) {
    e.get_pointer<Health>()->hp -= e.get<Damage>().amount;
  } else if constexpr (std::is_same_v<Read, Tile>) {
    e.get_pointer<Tile>()->frame += 1;
  } else {
    g_sink += 1;
  }
}

struct Scene {
  std::unique_ptr<ECS::World> world = std::make_unique<BenchWorld>();
  std::unique_ptr<ECS::Systems> group;
  std::vector<ECS::System*> systems;
  int64_t visits_per_frame = 0;

  explicit Scene(int n) {
    ECS::World& w = *world;
    for (int i = 0; i < n; ++i) {
      Entity e = w.new_entity();
      e.add(Position{.x = float(i)}).add(Health{.hp = 100});
      // The remainders overlap on purpose of variety: i = 12 gets Rotation, Speed, two Damage and
      // a Tile, i = 15 a Tile and a Sprite, and i = 7 stays with Position and Health.
      if (i % 2 == 0) e.add(Rotation{}).add(Speed{});
      if (i % 4 == 0) e.add(Damage{.amount = 1}).add(Damage{.amount = 2});
      if (i % 3 == 0) e.add(Tile{});
      if (i % 5 == 0) e.add(Sprite{});
    }
    group = std::make_unique<ECS::Systems>(w);
    using F = ECS::Filter;
    // The tag is a null pointer that is never dereferenced; it only carries the system's type into
    // the lambda, where remove_pointer_t gets it back. The wrapped `make` becomes that system's
    // filter function.
    auto add = [&](auto* tag, auto make) {
      using S = std::remove_pointer_t<decltype(tag)>;
      systems.push_back(&group->add_new<S>(std::function<F(ECS::World&)>(make)));
    };
    add((Step<Position, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Position, Health>(); });
    add((Step<Position, Rotation>*)nullptr, [](ECS::World& x) { return F(x).all_of<Position, Rotation>(); });
    add((Step<Speed, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Speed, Health>(); });
    add((Step<Damage, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Damage, Health>(); });  // MultipleComponents
    add((Step<Tile, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Tile, Position>(); });
    add((Step<void, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Position>().any_of<Sprite, Tile>(); });
    add((Step<Position, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Health, Position>().exclude<Tile>(); });
    add((Step<Speed, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Speed, Rotation, Position>(); });
    add((Step<Position, Rotation>*)nullptr, [](ECS::World& x) { return F(x).all_of<Rotation, Position, Health>(); });
    add((Step<void, void>*)nullptr, [](ECS::World& x) { return F(x).all_of<Sprite, Health>(); });
    group->init();
    // Runs one full frame during construction, so the visits can be counted before any timing
    // starts.
    group->execute();
    for (ECS::System* s : systems) visits_per_frame += static_cast<Step<void, void>*>(s)->visits;
  }
};

// Both benchmarks get the same Scene for a given n, so they work on the same pools. Frames change
// values but add or remove no components, so the visit count stays valid.
Scene& scene(int n) {
  static std::map<int, std::unique_ptr<Scene>> cache;
  auto& s = cache[n];
  if (!s) s = std::make_unique<Scene>(n);
  return *s;
}

void BM_GroupFrame(benchmark::State& state) {
  Scene& s = scene(int(state.range(0)));
  for (auto _ : state) s.group->execute();
  // Items are visits, not entities. The hand loop reports the same number per frame, so the ratio
  // of the two figures is the ratio of their frame times.
  state.SetItemsProcessed(state.iterations() * s.visits_per_frame);
}

// The same ten loops written by hand over the pools, without filters or dispatch.
void BM_HandLoop(benchmark::State& state) {
  Scene& s = scene(int(state.range(0)));
  ECS::World& w = *s.world;
  // The pools are fetched once, ahead of the timed loop, so the hand loop pays only for index
  // lookups and data access.
  auto& pos = w.pool<Position>();
  auto& rot = w.pool<Rotation>();
  auto& hp = w.pool<Health>();
  auto& speed = w.pool<Speed>();
  auto& dmg = w.pool<Damage>();
  auto& tile = w.pool<Tile>();
  auto& sprite = w.pool<Sprite>();
  // Gives the entity's slot in the pool, or a negative number when it has no entry; the tests
  // below rely on that sign.
  auto slot = [](const ECS::BasePool& p, uint64_t id) { return p.index.find(id); };
  for (auto _ : state) {
    float sink = 0;
    for (int32_t i = 0; i < pos.count; ++i)  // all_of Position, Health
      if (slot(hp, pos.entities[i]) >= 0) sink += pos.data[i].x;
    // Walks Rotation, the pool with fewer entries, and looks up Position by the owner's id, since
    // slot i in one pool is generally another entity's slot in the next.
    for (int32_t i = 0; i < rot.count; ++i)
      if (int32_t p = slot(pos, rot.entities[i]); p >= 0) rot.data[i].angle += pos.data[p].x;
    for (int32_t i = 0; i < speed.count; ++i)
      if (slot(hp, speed.entities[i]) >= 0) speed.data[i].vx += 1;
    // Steps once per Damage entry, not once per entity: an entity with amounts 1 and 2 loses 3 hp
    // a frame.
    for (int32_t i = 0; i < dmg.count; ++i)
      if (int32_t h = slot(hp, dmg.entities[i]); h >= 0) hp.data[h].hp -= dmg.data[i].amount;
    for (int32_t i = 0; i < tile.count; ++i)
      if (slot(pos, tile.entities[i]) >= 0) tile.data[i].frame += 1;
    // The any_of case takes two loops: first the tiles, then the sprites whose entity has no tile.
    // Entity i = 15 holds both and is counted only in the first.
    for (int32_t i = 0; i < tile.count; ++i)
      if (slot(pos, tile.entities[i]) >= 0) sink += 1;
    for (int32_t i = 0; i < sprite.count; ++i)
      if (slot(pos, sprite.entities[i]) >= 0 && slot(tile, sprite.entities[i]) < 0) sink += 1;
    for (int32_t i = 0; i < hp.count; ++i)
      if (int32_t p = slot(pos, hp.entities[i]); p >= 0 && slot(tile, hp.entities[i]) < 0) sink += pos.data[p].x;
    for (int32_t i = 0; i < speed.count; ++i)
      if (slot(rot, speed.entities[i]) >= 0 && slot(pos, speed.entities[i]) >= 0) speed.data[i].vx += 1;
    for (int32_t i = 0; i < rot.count; ++i)
      if (int32_t p = slot(pos, rot.entities[i]); p >= 0 && slot(hp, rot.entities[i]) >= 0)
        rot.data[i].angle += pos.data[p].x;
    for (int32_t i = 0; i < sprite.count; ++i)
      if (slot(hp, sprite.entities[i]) >= 0) sink += 1;
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * s.visits_per_frame);
}

BENCHMARK(BM_GroupFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  NsPerItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%9s %14s %18s %8s\n", "entities", "group ns/visit", "hand loop ns/visit", "ratio");
  // These sizes have to match the registered Args, as they are part of the names looked up.
  for (int n : {10000, 100000}) {
    const double g = reporter.ns_per_item["BM_GroupFrame/" + std::to_string(n)];
    const double h = reporter.ns_per_item["BM_HandLoop/" + std::to_string(n)];
    // A name that was not run reads as 0 from the map, and its row is skipped. A ratio of 1.50
    // means the group takes half as long again as the hand loop.
    if (g > 0 && h > 0) std::printf("%9d %14.2f %18.2f %8.2f\n", n, g, h, g / h);
  }
  benchmark::Shutdown();
  return 0;
}
