// Component storage against the physical floor (a plain vector of the values)
// and the naive form (an unordered_map from id to value), at 1k, 100k and 1M
// entities. Prints ns per operation and the ratios after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/ecs.h"
#include "ecs_components.h"
#include "ns_per_item_reporter.h"

namespace {

// Used twice: sizes() registers the runs from it, and main() rebuilds the run names from it to
// fill the tables, so a size added here shows up in both.
constexpr int kSizes[] = {1000, 100000, 1000000};

// A permutation of 0..n-1. The seed is fixed, so the same n and seed give the same order, and the
// forms being compared touch memory in the same sequence.
std::vector<uint32_t> shuffled(int n, uint32_t seed) {
  std::vector<uint32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0u);
  std::mt19937 rng(seed);
  std::shuffle(v.begin(), v.end(), rng);
  return v;
}

// A world with n entities holding Position, Speed and Health (ids 1..n).
struct Filled {
  std::unique_ptr<ECS::World> world = std::make_unique<BenchWorld>();
  std::vector<Entity> entities;
  std::vector<uint32_t> order;
  explicit Filled(int n) : order(shuffled(n, 7)) {
    for (int i = 0; i < n; ++i) {
      Entity e = world->new_entity();
      e.add(Position{.x = float(i), .y = 1}).add(Speed{}).add(Health{.hp = 1});
      entities.push_back(e);  // a fresh world: entity i has id i + 1
    }
  }
};

// Builds the world for n on first use and hands the same one to later callers, so setup is paid
// once and outside the timed loops. Callers may overwrite values but must not add or remove
// entries, since the other benchmarks count on ids 1..n all holding their components.
Filled& filled(int n) {
  static std::map<int, std::unique_ptr<Filled>> cache;
  auto& slot = cache[n];
  if (!slot) slot = std::make_unique<Filled>(n);
  return *slot;
}

// The same n positions held three ways. For i = 4, values[4] has x = 4, the map holds it under id
// 5, and index[5] = 5 stands for slot 4. Storing slot + 1 leaves 0 free to mean that the id has no
// entry.
struct Plain {
  std::vector<Position> values;
  std::unordered_map<uint64_t, Position> map;
  std::vector<uint32_t> index;  // id -> slot + 1, 0 for none: the pool's index as a plain array
  explicit Plain(int n) : index(size_t(n) + 1, 0) {
    for (int i = 0; i < n; ++i) {
      values.push_back(Position{.x = float(i), .y = 1});
      map.emplace(uint64_t(i + 1), Position{.x = float(i), .y = 1});
      index[size_t(i) + 1] = uint32_t(i) + 1;
    }
  }
};

// Cached per n like filled(). The set benchmarks write x = 2 into this shared copy, so later reads
// may sum different values; the number of loads stays the same.
Plain& plain(int n) {
  static std::map<int, std::unique_ptr<Plain>> cache;
  auto& slot = cache[n];
  if (!slot) slot = std::make_unique<Plain>(n);
  return *slot;
}

// Counts one item per entity rather than per pass, so that times can be given per operation: 50
// iterations at n = 1000 make 50,000 items.
void per_item(benchmark::State& state, int64_t n) { state.SetItemsProcessed(state.iterations() * n); }

// ---- add ----
void BM_Add_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    // Creating the world, and tearing it down after the loop, happen with the clock stopped. The
    // timed part is creating n entities and adding one Position to each.
    state.PauseTiming();
    auto w = std::make_unique<BenchWorld>();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) w->new_entity().add(Position{.x = float(i)});
    benchmark::DoNotOptimize(w->count<Position>());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  per_item(state, n);
}
void BM_Add_Vector(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    // A new vector each pass with no reserve, so the reallocations of a growing vector are part of
    // the measured cost.
    std::vector<Position> v;
    for (int i = 0; i < n; ++i) v.push_back(Position{.x = float(i)});
    benchmark::DoNotOptimize(v.data());
  }
  per_item(state, n);
}
void BM_Add_UnorderedMap(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    // Also starts empty with no reserve, so the time includes a node allocation per entry and the
    // rehashes on the way to n.
    std::unordered_map<uint64_t, Position> m;
    for (int i = 0; i < n; ++i) m.emplace(uint64_t(i + 1), Position{.x = float(i)});
    benchmark::DoNotOptimize(m.size());
  }
  per_item(state, n);
}

// ---- set (overwrite, random order) ----
void BM_Set_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  Filled& f = filled(n);
  for (auto _ : state)
    for (uint32_t i : f.order) f.entities[i].set(Position{.x = 2});
  per_item(state, n);
}
void BM_Set_Vector(benchmark::State& state) {
  const int n = int(state.range(0));
  Plain& p = plain(n);
  // The order comes from the ECS fixture, so both sides overwrite the same entities in the same
  // sequence. The call may build a whole world, which is why it stands before the timed loop.
  const auto& order = filled(n).order;
  for (auto _ : state) {
    for (uint32_t i : order) p.values[i] = Position{.x = 2};
    // Each pass stores the same values again. Without this barrier the compiler could treat the
    // stores as redundant and drop them.
    benchmark::ClobberMemory();
  }
  per_item(state, n);
}
void BM_Set_UnorderedMap(benchmark::State& state) {
  const int n = int(state.range(0));
  Plain& p = plain(n);
  const auto& order = filled(n).order;
  // The keys 1..n are all present already, so operator[] finds and overwrites here and does not
  // insert.
  for (auto _ : state)
    for (uint32_t i : order) p.map[uint64_t(i + 1)] = Position{.x = 2};
  per_item(state, n);
}

// ---- get off the cursor (random order) ----
void BM_GetOffCursor_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  Filled& f = filled(n);
  ECS::World* w = f.world.get();
  // The handle is made from the id, as the vector side indexes by the number itself:
  // reading it from a table of handles would add a random load the floor does not pay.
  for (auto _ : state) {
    float sum = 0;
    for (uint32_t i : f.order) sum += Entity{uint64_t(i) + 1, w}.get<Position>().x;
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}
// The plain sides of the random reads, in the same order: `read(p, i)` gives the
// value of the entity with id i + 1.
template <class Read>
void plain_reads(benchmark::State& state, Read read) {
  // The reader is a template parameter, not a std::function, so each form gets its own loop into
  // which the lambda can be inlined, with no indirect call added to the floor. The sum is handed
  // to DoNotOptimize to keep the loads alive.
  const int n = int(state.range(0));
  Plain& p = plain(n);
  const auto& order = filled(n).order;
  for (auto _ : state) {
    float sum = 0;
    for (uint32_t i : order) sum += read(p, i).x;
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}
void BM_GetOffCursor_Vector(benchmark::State& state) {
  plain_reads(state, [](const Plain& p, uint32_t i) -> const Position& { return p.values[i]; });
}
// The floor of every lookup through an index: the same reads through two plain
// arrays, the id's slot and then its value. In random order that is two dependent
// misses where the vector side pays one.
void BM_GetOffCursor_TwoArrays(benchmark::State& state) {
  plain_reads(state, [](const Plain& p, uint32_t i) -> const Position& {
    // For i = 4 this loads index[5] = 5 and then values[4]. The second address depends on the
    // first load, so the two cannot be started side by side.
    const uint32_t entry = p.index[size_t(i) + 1];
    if (entry == 0) std::abort();  // as a get raises for a missing entry
    return p.values[entry - 1];
  });
}
void BM_GetOffCursor_UnorderedMap(benchmark::State& state) {
  // The result of find is dereferenced without a check, which holds only because each i + 1 lies
  // in 1..n and no benchmark erases from the shared map.
  plain_reads(state, [](const Plain& p, uint32_t i) -> const Position& { return p.map.find(uint64_t(i + 1))->second; });
}

// ---- get on the cursor (the entity just visited) ----
void BM_GetOnCursor_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  Filled& f = filled(n);
  // Taken by non-const reference because the loop below moves the pool's cursor itself.
  auto& pool = f.world->pool<Position>();
  for (auto _ : state) {
    float sum = 0;
    for (int32_t s = 0; s < n; ++s) {
      // Puts the cursor on the entity about to be read, as a pair of its id and slot. The two must
      // belong together, which they do as entities[s] is the owner of slot s. This store is inside
      // the timed loop and so part of the figure.
      pool.cursor = {pool.entities[size_t(s)], s};
      sum += Entity{pool.entities[size_t(s)], f.world.get()}.get<Position>().x;
    }
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}
// Reads front to back, because the ECS side also goes through its slots in order; a shuffled read
// would compare different access patterns.
void BM_GetOnCursor_Vector(benchmark::State& state) {
  const int n = int(state.range(0));
  Plain& p = plain(n);
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += p.values[size_t(i)].x;
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}

// ---- has (random order, half of the ids absent) ----
void BM_Has_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  Filled& f = filled(n);
  for (auto _ : state) {
    int hits = 0;
    // Asks for the odd ids 1, 3, ... 2n - 1, while only 1..n exist. At n = 1000 the ids up to 999
    // give 500 hits and 1001 to 1999 give 500 misses, mixed by the shuffle so that the outcome is
    // hard to predict.
    for (uint32_t i : f.order) hits += Entity{uint64_t(i) * 2 + 1, f.world.get()}.has<Position>();
    benchmark::DoNotOptimize(hits);
  }
  per_item(state, n);
}
void BM_Has_Vector(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto& order = filled(n).order;
  // One byte per id. The highest id asked for is 2n - 1, so the table has to reach well past the n
  // ids that are present.
  std::vector<uint8_t> present(size_t(n) * 2 + 2, 0);
  for (int i = 1; i <= n; ++i) present[size_t(i)] = 1;
  for (auto _ : state) {
    int hits = 0;
    for (uint32_t i : order) hits += present[size_t(i) * 2 + 1];
    benchmark::DoNotOptimize(hits);
  }
  per_item(state, n);
}
void BM_Has_UnorderedMap(benchmark::State& state) {
  const int n = int(state.range(0));
  Plain& p = plain(n);
  const auto& order = filled(n).order;
  for (auto _ : state) {
    int hits = 0;
    for (uint32_t i : order) hits += p.map.count(uint64_t(i) * 2 + 1) != 0;
    benchmark::DoNotOptimize(hits);
  }
  per_item(state, n);
}

// ---- remove every entry (random order) ----
void BM_Remove_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  // The three remove benchmarks share seed 9 and so the same removal order. It is a permutation,
  // so each entry is removed exactly once and the storage ends empty.
  const auto order = shuffled(n, 9);
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<BenchWorld>();
    std::vector<Entity> es;
    // The world is refilled for each iteration, because the previous one emptied it; that refill
    // is kept off the clock.
    for (int i = 0; i < n; ++i) es.push_back(w->new_entity().add(Position{}));
    state.ResumeTiming();
    for (uint32_t i : order) es[i].remove<Position>();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  per_item(state, n);
}
// The floor: swap-remove with the slot known from a side array.
void BM_Remove_Vector(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto order = shuffled(n, 9);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Position> v(static_cast<size_t>(n));
    std::vector<uint32_t> owner(static_cast<size_t>(n)), slot(static_cast<size_t>(n));
    std::iota(owner.begin(), owner.end(), 0u);
    std::iota(slot.begin(), slot.end(), 0u);
    state.ResumeTiming();
    // The last value fills the hole, and both side arrays follow it. With four entries, removing
    // id 1 copies slot 3 into slot 1, sets owner[1] = 3 and slot[3] = 1, then pops. If the entry
    // is itself the last, the copies are self-assignments and only the pop matters. The removed
    // id's own slot goes stale, but no id comes up twice in the order.
    for (uint32_t id : order) {
      const uint32_t s = slot[id], last = uint32_t(v.size() - 1);
      v[s] = v[last];
      owner[s] = owner[last];
      slot[owner[s]] = s;
      v.pop_back();
    }
    benchmark::DoNotOptimize(v.data());
  }
  per_item(state, n);
}
void BM_Remove_UnorderedMap(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto order = shuffled(n, 9);
  for (auto _ : state) {
    state.PauseTiming();
    std::unordered_map<uint64_t, Position> m;
    for (int i = 0; i < n; ++i) m.emplace(uint64_t(i + 1), Position{});
    state.ResumeTiming();
    for (uint32_t i : order) m.erase(uint64_t(i + 1));
  }
  per_item(state, n);
}

// ---- destroy entities holding three components ----
void BM_Destroy_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  // Seed 11 is used in both destroy benchmarks, so entities go in the same order on both sides.
  const auto order = shuffled(n, 11);
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<BenchWorld>();
    std::vector<Entity> es;
    for (int i = 0; i < n; ++i) es.push_back(w->new_entity().add(Position{}).add(Speed{}).add(Health{}));
    state.ResumeTiming();
    for (uint32_t i : order) es[i].destroy();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  per_item(state, n);
}
// Without a world, destroying an entity means erasing its id from one map per component, so one
// item here is three erases. There is no vector form of this operation, and its columns in the
// table print as 0.00.
void BM_Destroy_UnorderedMap(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto order = shuffled(n, 11);
  for (auto _ : state) {
    state.PauseTiming();
    std::unordered_map<uint64_t, Position> a;
    std::unordered_map<uint64_t, Speed> b;
    std::unordered_map<uint64_t, Health> c;
    for (int i = 0; i < n; ++i) {
      a.emplace(uint64_t(i + 1), Position{});
      b.emplace(uint64_t(i + 1), Speed{});
      c.emplace(uint64_t(i + 1), Health{});
    }
    state.ResumeTiming();
    for (uint32_t i : order) {
      a.erase(uint64_t(i + 1));
      b.erase(uint64_t(i + 1));
      c.erase(uint64_t(i + 1));
    }
  }
  per_item(state, n);
}

// ---- dense walk over one pool ----
void BM_Walk_ECS(benchmark::State& state) {
  const int n = int(state.range(0));
  Filled& f = filled(n);
  // The filter is built once before the timed loop, so the figure is for walking it and not for
  // setting it up.
  ECS::Filter filter(*f.world);
  filter.all_of<Position>();
  for (auto _ : state) {
    float sum = 0;
    filter.each_entity([&](Entity e) { sum += e.get<Position>().x; });
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}
void BM_Walk_Pool(benchmark::State& state) {
  const int n = int(state.range(0));
  Filled& f = filled(n);
  const auto& pool = f.world->pool<Position>();
  for (auto _ : state) {
    float sum = 0;
    // Goes straight through slots 0..count-1, with no filter, handle or get. Set against
    // BM_Walk_ECS it shows what those layers add; main() does not print it in its own table.
    for (int32_t s = 0; s < pool.count; ++s) sum += pool.data[size_t(s)].x;
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}
void BM_Walk_Vector(benchmark::State& state) {
  const int n = int(state.range(0));
  Plain& p = plain(n);
  for (auto _ : state) {
    float sum = 0;
    for (const auto& v : p.values) sum += v.x;
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}
// Visits entries in the map's own order, following nodes instead of a contiguous array.
void BM_Walk_UnorderedMap(benchmark::State& state) {
  const int n = int(state.range(0));
  Plain& p = plain(n);
  for (auto _ : state) {
    float sum = 0;
    for (const auto& kv : p.map) sum += kv.second.x;
    benchmark::DoNotOptimize(sum);
  }
  per_item(state, n);
}

// Each Arg adds "/n" to the run's name, as in BM_Add_ECS/1000. main() looks results up by exactly
// these names, so a second argument here would make the lookups miss.
void sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Add_ECS)->Apply(sizes);
BENCHMARK(BM_Add_Vector)->Apply(sizes);
BENCHMARK(BM_Add_UnorderedMap)->Apply(sizes);
BENCHMARK(BM_Set_ECS)->Apply(sizes);
BENCHMARK(BM_Set_Vector)->Apply(sizes);
BENCHMARK(BM_Set_UnorderedMap)->Apply(sizes);
BENCHMARK(BM_GetOffCursor_ECS)->Apply(sizes);
BENCHMARK(BM_GetOffCursor_Vector)->Apply(sizes);
BENCHMARK(BM_GetOffCursor_TwoArrays)->Apply(sizes);
BENCHMARK(BM_GetOffCursor_UnorderedMap)->Apply(sizes);
BENCHMARK(BM_GetOnCursor_ECS)->Apply(sizes);
BENCHMARK(BM_GetOnCursor_Vector)->Apply(sizes);
BENCHMARK(BM_Has_ECS)->Apply(sizes);
BENCHMARK(BM_Has_Vector)->Apply(sizes);
BENCHMARK(BM_Has_UnorderedMap)->Apply(sizes);
BENCHMARK(BM_Remove_ECS)->Apply(sizes);
BENCHMARK(BM_Remove_Vector)->Apply(sizes);
BENCHMARK(BM_Remove_UnorderedMap)->Apply(sizes);
BENCHMARK(BM_Destroy_ECS)->Apply(sizes);
BENCHMARK(BM_Destroy_UnorderedMap)->Apply(sizes);
BENCHMARK(BM_Walk_ECS)->Apply(sizes);
BENCHMARK(BM_Walk_Pool)->Apply(sizes);
BENCHMARK(BM_Walk_Vector)->Apply(sizes);
BENCHMARK(BM_Walk_UnorderedMap)->Apply(sizes);

}  // namespace

// The benchmarks must run before the tables are built, because the reporter's ns_per_item map is
// filled during the run and read afterwards.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  NsPerItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* ops[] = {"Add", "Set", "GetOffCursor", "GetOnCursor", "Has", "Remove", "Destroy", "Walk"};
  std::printf("\n%-14s %9s %10s %10s %10s %12s %12s\n", "operation", "n", "ECS ns", "vector ns", "umap ns",
              "ECS/vector", "ECS/umap");
  for (const char* op : ops)
    for (int n : kSizes) {
      std::string suffix = std::to_string(n);
      suffix.insert(suffix.begin(), '/');  // not "/" + ...: GCC 12 warns falsely on it
      // Builds a name such as BM_Set_Vector/1000. A run that was filtered out on the command line,
      // or a form that does not exist, gives 0 instead of a new map entry.
      auto get = [&](const char* form) {
        auto it = reporter.ns_per_item.find(std::string("BM_") + op + "_" + form + suffix);
        return it == reporter.ns_per_item.end() ? 0.0 : it->second;
      };
      const double e = get("ECS"), v = get("Vector"), u = get("UnorderedMap");
      // No ECS time means there is nothing to compare, so the row is left out.
      if (e == 0) continue;
      // A missing plain side prints a ratio of 0.00 and is not divided by. With 12 ns for the ECS
      // and 3 ns for the vector the ratio is 4.00.
      std::printf("%-14s %9d %10.2f %10.2f %10.2f %12.2f %12.2f\n", op, n, e, v, u, v > 0 ? e / v : 0.0,
                  u > 0 ? e / u : 0.0);
    }
  // Splits the random read's ratio in two: the cost of going through an index at all, and what the
  // ECS adds on top. With vector 10, two arrays 20 and ECS 30 ns it prints 2.00 and 1.50, whose
  // product is the 3.00 of the first table.
  std::printf("\n%-14s %9s %14s %16s %16s\n", "GetOffCursor", "n", "two arrays ns", "two arrays/vector",
              "ECS/two arrays");
  for (int n : kSizes) {
    auto ns = [&](const char* form) {
      auto it = reporter.ns_per_item.find(std::string("BM_GetOffCursor_") + form + "/" + std::to_string(n));
      return it == reporter.ns_per_item.end() ? 0.0 : it->second;
    };
    const double e = ns("ECS"), v = ns("Vector"), t = ns("TwoArrays");
    // Guards the division by t below; a missing ECS time only prints as 0.00.
    if (t == 0) continue;
    std::printf("%-14s %9d %14.2f %16.2f %16.2f\n", "", n, t, v > 0 ? t / v : 0.0, e / t);
  }
  benchmark::Shutdown();
  return 0;
}
