// The filter walk against a naive one written straight from its rules: every
// candidate gets the cursor before its tests, then the pre-test, the filter test
// and the visit. Over random worlds and filters, both must visit the same entries
// in the same order, show the same cursor and values to each visit, and leave
// every pool's cursor in the same place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "test_components.h"

namespace {

using ECS::Filter;
using ECS::type_id;

struct Visit {
  uint64_t id;
  uint64_t cursor_entity;
  int32_t cursor_slot;
  int32_t tile_frame;  // what a read of Tile gives (-1: none)
  float health;        // what a write access to Health reads (-1: none)
  friend bool operator==(const Visit&, const Visit&) = default;
};

std::string describe(const std::vector<Visit>& v) {
  std::string out;
  for (const Visit& x : v) {
    out += '(';
    for (const std::string& part : {std::to_string(x.id), std::to_string(x.cursor_entity) + ":" + std::to_string(x.cursor_slot),
                                    std::to_string(x.tile_frame), std::to_string(x.health)}) {
      out += part;
      out += ' ';
    }
    out.back() = ')';
  }
  return out;
}

Visit record(Entity e, const ECS::BasePool* walked) {
  const auto tile = e.get_if<Tile>();
  // Write access answers from the cursor where it can; the index must agree.
  if (e.has<Health>()) {
    EXPECT_EQ(e.get_pointer<Health>(), &e.get<Health>()) << "entity " << e.id;
  }
  const float health = e.has<Health>() ? e.get_pointer<Health>()->hp : -1;
  return {e.id, walked ? walked->cursor.entity : 0, walked ? walked->cursor.slot : -1, tile ? tile->frame : -1,
          health};
}

// The same random world, built again from the seed for each walk.
void fill(ECS::World& w, uint32_t seed) {
  std::mt19937 gen(seed);
  auto pick = [&](uint32_t n) { return gen() % n; };
  const int n = 1 + int(pick(40));
  std::vector<Entity> es;
  for (int i = 0; i < n; ++i) es.push_back(w.new_entity());
  // Entries in a shuffled order, so that slots and ids differ.
  for (int k = 0; k < 4 * n; ++k) {
    Entity e = es[pick(uint32_t(n))];
    switch (pick(9)) {
      case 0: e.set(Sprite{int32_t(k)}); break;
      case 1: e.add(Tile{0, int32_t(k)}); break;
      case 2: e.set(Position{float(k), 0}); break;
      case 3: e.set(Health{float(k)}); break;
      case 4: e.set(Cause{int32_t(k)}); break;
      case 5: e.set(Loot{int32_t(k)}); break;
      case 6: e.add(Damage{float(k)}); break;
      case 7: e.set<Standing>(); break;
      case 8: if (pick(4) == 0) e.set(Clock{1}); break;
    }
  }
  // A few removals, so that the pools hold moved entries.
  for (int k = 0; k < n / 3; ++k) {
    Entity e = es[pick(uint32_t(n))];
    if (pick(2)) e.remove_if_present<Position>(); else e.remove_if_present<Tile>();
  }
  // Cursors wherever the adds and removals left them, one moved by a read-only walk.
  if (auto f = Filter(w).all_of<Health>().find_entity()) (void)f;
}

// A random filter over the world; at most one MultipleComponents type.
Filter make_filter(ECS::World& w, uint32_t seed) {
  std::mt19937 gen(seed * 7919u + 1);
  auto pick = [&](uint32_t n) { return gen() % n; };
  const int32_t plain[] = {type_id<Sprite>, type_id<Position>, type_id<Health>, type_id<Cause>,
                           type_id<Loot>,   type_id<Standing>, type_id<Clock>};
  const int32_t multiple[] = {type_id<Tile>, type_id<Damage>};
  Filter f(w);
  bool have_multiple = false;
  auto some = [&](uint32_t most) {
    std::vector<int32_t> out;
    std::set<int32_t> seen;
    const uint32_t k = pick(most + 1);
    for (uint32_t i = 0; i < k; ++i) {
      int32_t t = plain[pick(7)];
      if (!have_multiple && pick(4) == 0) {
        t = multiple[pick(2)];
        have_multiple = true;
      }
      if (seen.insert(t).second) out.push_back(t);
    }
    return out;
  };
  if (auto all = some(3); !all.empty()) f.all_of(all);
  for (uint32_t g = pick(3); g > 0; --g)
    if (auto any = some(3); any.size() >= 2) f.any_of(any);
  for (uint32_t x = pick(3); x > 0; --x) {
    const int32_t t = plain[pick(6)];
    f.exclude(t);
  }
  // A select procedure that reads a MultipleComponents value through the cursor.
  if (pick(4) == 0) f.predicates.push_back([](Entity e) {
    const auto t = e.get_if<Tile>();
    return !t || t->frame % 3 != 0;
  });
  return f;
}

// The walk as its rules state it, for steps that change no pool.
void naive_walk(const Filter& f, const std::function<void(Entity, const ECS::BasePool*)>& visit) {
  ECS::World& w = *f.world;
  const Filter::WalkChoice choice = f.choose_walk();
  auto walk_one = [&](ECS::BasePool& p, const std::function<bool(Entity)>& skip) {
    if (p.singleton()) return;
    const int32_t n = p.count;
    for (int32_t i = 0; i < n; ++i) {
      const Entity e{p.entities[static_cast<size_t>(i)], &w};
      p.cursor = {e.id, i};
      if (skip(e)) continue;
      if (f.satisfy(e)) visit(e, &p);
    }
  };
  switch (choice.kind) {
    case Filter::WalkKind::None:
      return;
    case Filter::WalkKind::SinglePool:
      walk_one(w.pool_for(choice.pool_type), [](Entity) { return false; });
      return;
    case Filter::WalkKind::Group: {
      const auto& group = f.any_of_list[static_cast<size_t>(choice.group)];
      for (size_t k = 0; k < group.size(); ++k)
        walk_one(w.pool_for(group[k]), [&](Entity e) {
          for (size_t j = 0; j < k; ++j)
            if (w.has_component(e, group[j])) return true;
          return false;
        });
      return;
    }
    case Filter::WalkKind::AllPools: {
      std::set<uint64_t> seen;
      for (ECS::BasePool* p : w.pools())
        walk_one(*p, [&](Entity e) { return !seen.insert(e.id).second; });
      return;
    }
  }
}

TEST(WalkOracle, SameVisitsCursorsAndValuesAsTheNaiveWalk) {
  int visited_total = 0;
  for (uint32_t seed = 1; seed <= 1200; ++seed) {
    TestWorld real_world, naive_world;
    fill(real_world, seed);
    fill(naive_world, seed);
    const Filter real = make_filter(real_world, seed);
    const Filter naive = make_filter(naive_world, seed);
    const Filter::WalkChoice choice = real.choose_walk();
    const ECS::BasePool* walked_real =
        choice.kind == Filter::WalkKind::SinglePool ? &real_world.pool_for(choice.pool_type) : nullptr;
    const ECS::BasePool* walked_naive =
        choice.kind == Filter::WalkKind::SinglePool ? &naive_world.pool_for(choice.pool_type) : nullptr;
    std::vector<Visit> got, want;
    real.each_entity([&](Entity e) { got.push_back(record(e, walked_real)); });
    naive_walk(naive, [&](Entity e, const ECS::BasePool* p) {
      want.push_back(record(e, walked_naive ? p : nullptr));
    });
    ASSERT_EQ(describe(got), describe(want)) << "seed " << seed;
    visited_total += static_cast<int>(got.size());
    for (size_t i = 0; i < real_world.pools().size(); ++i) {
      const ECS::Cursor a = real_world.pools()[i]->cursor, b = naive_world.pools()[i]->cursor;
      ASSERT_EQ(a.entity, b.entity) << "seed " << seed << " pool " << real_world.pools()[i]->name();
      if (a.entity != 0) {
        ASSERT_EQ(a.slot, b.slot) << "seed " << seed << " pool " << real_world.pools()[i]->name();
      }
    }
  }
  EXPECT_GT(visited_total, 1200);  // the cases do reach visits, not only empty walks
}

// A walk whose tests read no cursor may leave the cursor off the candidates that
// fail; a select procedure makes it set the cursor on every one. Under steps that
// add, remove, destroy and walk the same pool again, both must visit the same
// entries with the same cursor, values and pool state, and end with the same cursors.
TEST(WalkOracle, CursorSavingWalkMatchesTheEagerOneUnderChangingSteps) {
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    TestWorld worlds[2];
    std::vector<std::string> logs[2];
    for (int k = 0; k < 2; ++k) {
      ECS::World& w = worlds[k];
      std::mt19937 gen(seed);
      auto pick = [&](uint32_t n) { return gen() % n; };
      const int n = 8 + int(pick(40));
      std::vector<Entity> es;
      for (int i = 0; i < n; ++i) es.push_back(w.new_entity());
      for (int i = 0; i < 3 * n; ++i) es[pick(uint32_t(n))].add(Tile{0, i});
      // Few holders of Loot: the tile walk's other test fails for most candidates.
      for (int i = 0; i < 1 + n / 10; ++i) es[pick(uint32_t(n))].set(Loot{i});
      if (pick(2)) es[pick(uint32_t(n))].set(Health{1});
      Filter f(w);
      f.all_of<Tile, Loot>();
      if (pick(2)) f.exclude<Health>();
      if (k == 1) f.predicates.push_back([](Entity) { return true; });
      const auto& tiles = w.pool<Tile>();
      std::vector<std::string>& log = logs[k];
      auto note = [&](const std::string& what, Entity e) {
        log.push_back(what + " " + describe({record(e, &tiles)}) + " count " + std::to_string(tiles.count));
      };
      f.each_entity([&](Entity e) {
        note("visit", e);
        switch (pick(7)) {
          case 0: e.remove<Tile>(); break;
          case 1: es[pick(uint32_t(n))].remove_if_present<Loot>(); break;
          case 2: es[pick(uint32_t(n))].add(Tile{1, 1000 + int32_t(log.size())}); break;
          case 3: es[pick(uint32_t(n))].destroy(); break;
          case 4:
            // The same pool walked again inside the step, removing as it goes.
            f.each_entity([&](Entity x) {
              note("inner", x);
              if (pick(3) == 0) x.remove<Tile>();
            });
            break;
          default: break;
        }
      });
      for (const ECS::BasePool* p : w.pools())
        log.push_back(std::string(p->name()) + " " + std::to_string(p->count) + " " +
                      std::to_string(p->cursor.entity) + ":" + std::to_string(p->cursor.entity ? p->cursor.slot : 0));
    }
    ASSERT_EQ(logs[0], logs[1]) << "seed " << seed;
  }
}

}  // namespace
