#pragma once
// Which entities a system or a query wants: all of some types, at least one of
// each group of alternatives, none of the excluded ones. At most one
// MultipleComponents type per filter; its pool is the one walked.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "ecs/component.h"
#include "ecs/entity.h"
#include "ecs/pool.h"
#include "ecs/world.h"

namespace ECS {

class Filter {
 public:
  explicit Filter(World& world) : world(&world) {}

  static Filter all_of(World& world, const std::vector<int32_t>& types) { return Filter(world).all_of(types); }

  Filter& all_of(int32_t type);
  Filter& all_of(const std::vector<int32_t>& types);
  Filter& any_of(const std::vector<int32_t>& types);
  Filter& exclude(int32_t type);
  Filter& exclude(const std::vector<int32_t>& types);

  // Typed conveniences: all_of<A, B>(), any_of<A, B>(), exclude<A>().
  template <class... T>
  Filter& all_of() {
    return all_of(std::vector<int32_t>{type_id<T>...});
  }
  template <class... T>
  Filter& any_of() {
    return any_of(std::vector<int32_t>{type_id<T>...});
  }
  template <class... T>
  Filter& exclude() {
    return exclude(std::vector<int32_t>{type_id<T>...});
  }

  QV_HOT bool satisfy(Entity e) const { return satisfy_beside(e, nullptr); }

  // satisfy, given that the entity is known to hold the component of `held` (the
  // pool being walked, whose cursor is on it): that pool's test is skipped.
  QV_HOT bool satisfy_beside(Entity e, const BasePool* held) const {
    const uint64_t id = e.id;
    for (const BasePool* p : all_of_entries)
      if (p != held && !p->holds_entry(id)) return false;
    if (__builtin_expect(!plain_, 0)) return satisfy_rest(e);
    return predicates.empty() || satisfy_predicates(e);
  }

  // First entity that satisfies the filter, or none. Moves the cursors of the pools walked.
  std::optional<Entity> find_entity() const;

  // Calls visit for every matching entry, with the walked pool's cursor on it.
  // Safe against steps that add, remove or destroy: every entry present at the start
  // that still matches is visited once, appended entries are not.
  template <class F>
  void each_entity(F&& visit) const;

  // Which walk the enumeration takes now, and over what (for tests and benchmarks).
  enum class WalkKind { None, SinglePool, Group, AllPools };
  struct WalkChoice {
    WalkKind kind = WalkKind::None;
    int32_t pool_type = 0;  // SinglePool
    int32_t group = -1;     // Group: index in any_of
  };
  WalkChoice choose_walk() const;

  std::optional<int32_t> multiple_type;
  std::optional<int32_t> multiple_any_of;
  std::vector<int32_t> all_of_list;
  std::vector<std::vector<int32_t>> any_of_list;
  std::vector<int32_t> exclude_list;
  std::vector<std::function<bool(Entity)>> predicates;
  World* world;

 private:
  // The pools of the lists, resolved as the lists are built: all_of's non-singleton
  // pools, then whatever else there is (singletons, any_of groups, exclusions).
  std::vector<const BasePool*> all_of_entries;
  std::vector<const BasePool*> all_of_singletons;
  std::vector<std::vector<const BasePool*>> any_of_pools;
  std::vector<const BasePool*> exclude_pools;
  bool plain_ = true;  // only all_of_entries to test (predicates aside)
  bool unresolved_ = false;  // a listed type has no pool

  const BasePool* resolve(int32_t type);
  void resolve_all_of(int32_t type);
  bool satisfy_by_type(Entity e) const;

  // The all_of pools a walk tests besides the walked one, gathered once per walk
  // into a local table, so that the test per candidate reads no filter fields.
  static constexpr size_t kGathered = 8;
  struct Gathered {
    const BasePool* pools[kGathered];
    int n = 0;
    bool usable = false;  // more all_of pools than the table holds: satisfy_beside
    bool rest = false;    // anything beyond the all_of pools to test
  };
  Gathered gather_beside(const BasePool* held) const {
    Gathered g;
    g.rest = !predicates.empty() || (!plain_ && !only_groups_holding(held));
    if (all_of_entries.size() > kGathered) return g;
    g.usable = true;
    for (const BasePool* p : all_of_entries)
      if (p != held) g.pools[g.n++] = p;
    return g;
  }
  // Whether the tests beyond the all_of pools are only any_of groups that the walked
  // pool belongs to, which its candidates always pass.
  bool only_groups_holding(const BasePool* held) const {
    if (unresolved_ || !all_of_singletons.empty() || !exclude_pools.empty()) return false;
    for (const auto& group : any_of_pools)
      if (std::find(group.begin(), group.end(), held) == group.end()) return false;
    return true;
  }
  QV_HOT bool satisfy_gathered(Entity e, const Gathered& g) const {
    for (int k = 0; k < g.n; ++k)
      if (!g.pools[k]->holds_entry(e.id)) return false;
    if (__builtin_expect(!g.rest, 1)) return true;
    return plain_ ? satisfy_predicates(e) : satisfy_rest(e);
  }
  bool satisfy_rest(Entity e) const;
  bool satisfy_predicates(Entity e) const;

  void check_multiple(int32_t type) const;
  void check_list(const std::vector<int32_t>& types, int32_t& first_multiple) const;

  // One pool's walk: cursor on each slot before the test, robust to removals.
  // Kept out of line so that the visit and the tests inline into a small loop.
  // kSinglePool: the walk is the filter's whole walk, not one pool of a group.
  template <bool kSinglePool, class Skip, class F>
  __attribute__((noinline)) void walk_pool(BasePool& pool, Skip&& skip, F&& visit) const;
  // One loop per kind of test, each its own function, so that the step inlined
  // into one does not use up the inlining room of the others (measured: the walks
  // over two and three components lost their inlined step when the loops shared
  // one function).
  template <bool kLazy, class Skip, class F, class Test>
  __attribute__((noinline)) void run_loop(BasePool& pool, PoolWalk& w, Skip& skip, F& visit, const Test& test) const;
};

// The pre-test of a walk that skips nothing: a single pool, or a group's first.
struct NoSkip {
  bool operator()(Entity) const { return false; }
};

// RAII registration of a walk on a pool.
class WalkGuard {
 public:
  WalkGuard(BasePool& pool, PoolWalk& walk) : pool_(pool), walk_(walk) {
    walk.outer = pool.walk;
    if (walk.outer) walk.outer->disturbed = walk.outer->changed = true;
    pool.walk = &walk;
  }
  ~WalkGuard() { pool_.walk = walk_.outer; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

 private:
  BasePool& pool_;
  PoolWalk& walk_;
};

// The cursor is on each candidate before its test and visit. A lazy loop writes
// it, and the walk's position, only before a visit: a candidate that fails is
// passed over without a store, and if the last one reached failed, the cursor
// goes there at the end, where the walk leaves it. That is the same whenever
// anyone can look, as long as the tests do not read the cursor (presence tests
// ask the index; a select procedure might, so those walks are not lazy). It
// pays where most candidates fail (the tile animations walk every tile for a
// few animated ones); where most pass, the plain loop leaves more registers to
// the step (measured).
template <bool kLazy, class Skip, class F, class Test>
void Filter::run_loop(BasePool& pool, PoolWalk& w, Skip& skip, F& visit, const Test& test) const {
  World* const over = world;
  int32_t next = 0, end = w.pending;
  if constexpr (!kLazy) {
    // A do-while inside, whose body opens with the first candidate's loads: the
    // compiler may then take the loads of pool fields that come before the first
    // possible exit out of the loop (the body of a while loop is not sure to run,
    // and a load that might fault is not moved ahead of it). Measured: the walks
    // over one, two and three pools lost a third of their time.
    while (next < end) {
      do {
        const int32_t s = next++;
        const uint64_t id = pool.entities[static_cast<size_t>(s)];
        const Entity e{id, over};
        w.visited = next;
        pool.cursor = {id, s};
        if (skip(e) || !test(e)) continue;
        visit(e);
        if (__builtin_expect(w.changed, 0)) break;
      } while (next < end);
      if (w.changed) {
        w.changed = w.disturbed;  // once disturbed, the live count is read at every step
        next = w.visited;
        // An inner walk reshuffles the pool; this one then goes on by bounds only.
        end = w.disturbed ? std::min(w.pending, pool.count) : w.pending;
      }
    }
  } else {
    int32_t passed = -1;  // last slot passed over since the last visit
    // One candidate; false when its visit moved the walk under this loop.
    auto one = [&]() __attribute__((always_inline)) {
      const int32_t s = next++;
      const uint64_t id = pool.entities[static_cast<size_t>(s)];
      const Entity e{id, over};
      if (skip(e) || !test(e)) {
        passed = s;
        return true;
      }
      passed = -1;
      w.visited = next;
      pool.cursor = {id, s};
      visit(e);
      return !__builtin_expect(w.changed, 0);
    };
    while (next < end) {
      if (one()) continue;
      w.changed = w.disturbed;
      next = w.visited;
      end = w.disturbed ? std::min(w.pending, pool.count) : w.pending;
    }
    if (passed >= 0) pool.cursor = {pool.entities[static_cast<size_t>(passed)], passed};
  }
}

template <bool kSinglePool, class Skip, class F>
void Filter::walk_pool(BasePool& pool, Skip&& skip, F&& visit) const {
  if (pool.singleton() || pool.count <= 0) return;
  PoolWalk w;
  w.visited = 0;
  w.pending = pool.count;
  WalkGuard guard(pool, w);
  const Gathered tests = gather_beside(&pool);
  // A select procedure may read the cursor, and a type without a pool raises from
  // the test: those walks set the cursor on every candidate, as do the rare ones
  // with more all_of types than the table holds.
  const bool eager = !predicates.empty() || unresolved_;
  // Lazy over a single pool only: the any_of walks (drawing) visit nearly every
  // candidate, and there the plain loop measured faster.
  constexpr bool kLazy = kSinglePool;
  if (eager || !tests.usable) {
    run_loop<false>(pool, w, skip, visit, [&](Entity e) __attribute__((always_inline)) { return satisfy_beside(e, &pool); });
  } else if (!tests.rest) {
    // The usual filters test none, one or two other pools: a loop made for each
    // count has no test loop of its own. One other pool is the tile animations'
    // case (a rare component beside every tile).
    const BasePool* const a = tests.pools[0];
    const BasePool* const b = tests.pools[1];
    switch (tests.n) {
      case 0:
        run_loop<false>(pool, w, skip, visit, [](Entity) __attribute__((always_inline)) { return true; });
        break;
      case 1: {
        auto holds = [a](Entity e) __attribute__((always_inline)) { return a->holds_entry(e.id); };
        // The lazy loop where the other pool is much the smaller, so that most
        // candidates fail; the plain one where most pass (measured both ways).
        if (a->count < pool.count / 4)
          run_loop<kLazy>(pool, w, skip, visit, holds);
        else
          run_loop<false>(pool, w, skip, visit, holds);
        break;
      }
      case 2:
        run_loop<false>(pool, w, skip, visit, [a, b](Entity e) __attribute__((always_inline)) { return a->holds_entry(e.id) && b->holds_entry(e.id); });
        break;
      default:
        run_loop<false>(pool, w, skip, visit, [&tests](Entity e) __attribute__((always_inline)) {
          for (int k = 0; k < tests.n; ++k)
            if (!tests.pools[k]->holds_entry(e.id)) return false;
          return true;
        });
    }
  } else {
    run_loop<kLazy>(pool, w, skip, visit, [&](Entity e) __attribute__((always_inline)) { return satisfy_gathered(e, tests); });
  }
}

template <class F>
void Filter::each_entity(F&& visit) const {
  const WalkChoice choice = choose_walk();
  switch (choice.kind) {
    case WalkKind::None:
      return;
    case WalkKind::SinglePool:
      walk_pool<true>(world->pool_for(choice.pool_type), NoSkip{}, visit);
      return;
    case WalkKind::Group: {
      const std::vector<int32_t>& group = any_of_list[static_cast<size_t>(choice.group)];
      // Every pool of the group was found by the walk choice, so none is missing here.
      const std::vector<const BasePool*>& pools = any_of_pools[static_cast<size_t>(choice.group)];
      // The first pool skips nothing and the second one pool: those two, the
      // usual groups, test without a loop of their own.
      walk_pool<false>(world->pool_for(group[0]), NoSkip{}, visit);
      if (group.size() < 2) return;
      const BasePool* const first = pools[0];
      walk_pool<false>(world->pool_for(group[1]), [first](Entity e) __attribute__((always_inline)) { return first->has(e.id); },
                visit);
      for (size_t k = 2; k < group.size(); ++k) {
        auto seen_earlier = [&](Entity e) {
          for (size_t j = 0; j < k; ++j)
            if (pools[j]->has(e.id)) return true;
          return false;
        };
        walk_pool<false>(world->pool_for(group[k]), seen_earlier, visit);
      }
      return;
    }
    case WalkKind::AllPools: {
      World& w = *world;
      auto seen = [&](Entity e) {
        if (w.visited.contains(e.id)) return true;
        w.visited.insert(e.id);  // tested once, whether it passes or not
        return false;
      };
      struct ClearVisited {
        World& w;
        ~ClearVisited() { w.visited.clear(); }
      } clear_after{w};
      for (BasePool* p : w.pools()) walk_pool<false>(*p, seen, visit);
      return;
    }
  }
}

}  // namespace ECS
