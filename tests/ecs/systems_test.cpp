// Systems, groups, removers and the per-frame run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "test_components.h"
#include "support/error_of.h"

namespace {

using ECS::type_id;

// A named group, as the application's groups are.
template <const char* Name>
class NamedGroup : public ECS::Systems {
 public:
  using ECS::Systems::Systems;
  std::string_view class_name() const override { return Name; }
};
constexpr char kOuterName[] = "OuterSystems";
constexpr char kInnerName[] = "InnerSystems";
constexpr char kOtherName[] = "OtherSystems";
using OuterSystems = NamedGroup<kOuterName>;
using InnerSystems = NamedGroup<kInnerName>;
using OtherSystems = NamedGroup<kOtherName>;

// A system whose steps are given by the test.
class Probe : public ECS::System {
 public:
  Probe(ECS::World& w, std::string name, std::vector<std::string>* log, std::optional<ECS::Filter> f = std::nullopt)
      : ECS::System(w), name_(std::move(name)), log_(log), filter_(std::move(f)) {}
  std::string_view class_name() const override { return name_; }
  void init() override { log_->push_back("init " + name_); }
  std::optional<ECS::Filter> filter(ECS::World&) const override {
    log_->push_back("filter " + name_);
    return filter_;
  }
  void process(Entity e) override {
    if (on_process) on_process(e);
  }
  void execute() override {
    log_->push_back("execute " + name_);
    if (on_execute) on_execute();
  }
  std::function<void(Entity)> on_process;
  std::function<void()> on_execute;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  std::optional<ECS::Filter> filter_;
};

TEST(Systems, InitOrderAddTeardownAndMessages) {
  TestWorld w;
  std::vector<std::string> log;
  ECS::Systems root(w);
  EXPECT_EQ(error_of([&] { root.execute(); }), "[] wasn't initialized");
  auto basic = std::make_unique<OuterSystems>(w);
  basic->add_new<Probe>("A", &log);
  basic->add_new<Probe>("B", &log);
  OuterSystems& basic_ref = *basic;
  root.add(std::move(basic));
  root.add_new<Probe>("C", &log);
  EXPECT_EQ(error_of([&] { basic_ref.execute(); }), "[A, B] wasn't initialized");
  EXPECT_EQ(error_of([&] { root.teardown(); }), "ECS::Systems not initialized");

  root.init();
  // A child group is complete before its later siblings get their init steps.
  EXPECT_EQ(log, (std::vector<std::string>{"init A", "init B", "filter A", "filter B", "init C", "filter C"}));
  EXPECT_EQ(root.filters.size(), 2u);
  EXPECT_FALSE(root.filters[0]);
  EXPECT_EQ(error_of([&] { root.init(); }), "ECS::Systems already initialized");

  // Adding to an initialised group runs the init at once and extends the filters.
  log.clear();
  root.add_new<Probe>("D", &log);
  EXPECT_EQ(log, (std::vector<std::string>{"init D", "filter D"}));
  EXPECT_EQ(root.filters.size(), root.children.size());

  // An initialised group is refused before anything changes.
  auto other = std::make_unique<OtherSystems>(w);
  other->init();
  EXPECT_EQ(error_of([&] { root.add(std::move(other)); }), "OtherSystems already initialized");
  EXPECT_EQ(root.children.size(), 3u);
  EXPECT_EQ(root.filters.size(), 3u);

  log.clear();
  root.execute();
  EXPECT_EQ(log, (std::vector<std::string>{"execute A", "execute B", "execute C", "execute D"}));
  root.teardown();
  EXPECT_FALSE(basic_ref.initialized);
  EXPECT_EQ(error_of([&] { root.teardown(); }), "ECS::Systems not initialized");
  root.init();  // runs every init step again
  EXPECT_TRUE(basic_ref.initialized);

  // A parent whose child group was initialised on its own fails at that child.
  ECS::Systems parent(w);
  auto child = std::make_unique<InnerSystems>(w);
  child->init();
  parent.add(std::move(child));
  EXPECT_EQ(error_of([&] { parent.init(); }), "InnerSystems already initialized");
  EXPECT_FALSE(parent.initialized);
}

TEST(Systems, NestedGroupRestoresTheRunningGroup) {
  TestWorld w;
  std::vector<std::string> log;
  ECS::Systems root(w);
  auto inner = std::make_unique<InnerSystems>(w);
  Probe& in_inner = inner->add_new<Probe>("I", &log);
  root.add(std::move(inner));
  Probe& after = root.add_new<Probe>("J", &log);
  std::vector<ECS::Systems*> seen;
  in_inner.on_execute = [&] { seen.push_back(w.current_systems); };
  after.on_execute = [&] { seen.push_back(w.current_systems); };
  root.init();
  root.execute();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], root.children[0].get());
  EXPECT_EQ(seen[1], &root);
  EXPECT_EQ(w.current_systems, nullptr);
}

TEST(Systems, RemoverEmptiesItsPool) {
  TestWorld w;
  Entity e = w.new_entity();
  ECS::RemoveAllOf made_only(w, type_id<UseEvent>);  // never added to a group: still lets entries exist
  e.add<UseEvent>();
  for (int i = 0; i < 20; ++i) w.new_entity().add<UseEvent>();
  auto& pool = w.pool<UseEvent>();
  made_only.execute();
  EXPECT_EQ(pool.count, 0);
  EXPECT_EQ(pool.capacity, 32);
  EXPECT_EQ(pool.cursor.entity, 0u);
  EXPECT_FALSE(e.has<UseEvent>());
  made_only.execute();  // empty pool: nothing to do, nothing raised
  e.set(Stock{.items = 2});
  ECS::RemoveAllOf singleton(w, type_id<Stock>);
  singleton.execute();
  EXPECT_FALSE(e.has<Stock>());
  EXPECT_EQ(w.singleton_pointer<Stock>()->items, 2);
  EXPECT_EQ(error_of([&] { ECS::RemoveAllOf(w, kTestBaseTypeId); }),
            "unregistered component type: ECS::Component");
}

// A final system whose step the walk calls directly visits what the virtual step visits.
class Direct final : public ECS::SystemOf<Direct> {
 public:
  Direct(ECS::World& w, std::vector<uint64_t>* seen) : ECS::SystemOf<Direct>(w), seen_(seen) {}
  std::string_view class_name() const override { return "Direct"; }
  std::optional<ECS::Filter> filter(ECS::World& w) const override {
    return ECS::Filter(w).all_of<Position>().any_of<Sprite, Tile>();
  }
  void process(Entity e) override {
    seen_->push_back(e.id);
    if (e.id % 4 == 0) e.destroy();
  }

 private:
  std::vector<uint64_t>* seen_;
};

TEST(Systems, DirectStepVisitsAsTheVirtualOne) {
  auto run = [](bool direct) {
    TestWorld w;
    for (int i = 0; i < 30; ++i) {
      Entity e = w.new_entity().add(Position{});
      if (i % 3 == 0) e.add(Tile{}).add(Tile{});
      if (i % 2 == 0) e.add(Sprite{});
    }
    std::vector<uint64_t> seen;
    std::vector<std::string> log;
    ECS::Systems g(w);
    if (direct) {
      g.add_new<Direct>(&seen);
    } else {
      Probe& p = g.add_new<Probe>("P", &log, ECS::Filter(w).all_of<Position>().any_of<Sprite, Tile>());
      p.on_process = [&](Entity e) {
        seen.push_back(e.id);
        if (e.id % 4 == 0) e.destroy();
      };
    }
    g.init();
    g.execute();
    g.execute();
    return seen;
  };
  const std::vector<uint64_t> virtual_visits = run(false);
  EXPECT_EQ(run(true), virtual_visits);
  EXPECT_GT(virtual_visits.size(), 30u);
}

// The overlay's own drawing belongs to it; here only the group's toggle is watched.
class Overlay : public Probe {
 public:
  using Probe::Probe;
  bool toggle_requested() const override { return world->count<ToggleRequest>() > 0; }
  void init() override { active = false; }
};

TEST(Systems, DebugOverlayToggle) {
  TestWorld w;
  std::vector<std::string> log;
  ECS::Systems g(w);
  Overlay& debug = g.add_new<Overlay>("DrawDebugSystem", &log);
  g.add_new<ECS::RemoveAllOf>(type_id<ToggleRequest>);
  g.init();
  EXPECT_FALSE(debug.active);
  const std::vector<int> requests = {0, 3, 0, 1, 1, 0};
  const std::vector<bool> expected = {false, true, true, false, true, true};
  for (size_t f = 0; f < requests.size(); ++f) {
    for (int i = 0; i < requests[f]; ++i) w.new_entity().add<ToggleRequest>();
    log.clear();
    g.execute();
    EXPECT_EQ(debug.active, expected[f]) << "frame " << f;
    EXPECT_EQ(log.size(), expected[f] ? 1u : 0u) << "frame " << f;  // draws only while active
  }
}

// Runs one walk over the pool of T in which each visit may change the pool;
// returns the value read in each visit (through the walk's cursor).
template <class T, class V>
std::vector<V> walk(ECS::World& w, const std::function<void(Entity, int)>& step, V (*value)(const T&)) {
  std::vector<V> seen;
  int n = 0;
  ECS::Filter(w).all_of<T>().each_entity([&](Entity e) {
    seen.push_back(value(e.get<T>()));
    step(e, n++);
    auto& p = w.pool<T>();
    EXPECT_TRUE(p.cursor.entity == 0 || (p.cursor.slot < p.count && p.entities[p.cursor.slot] == p.cursor.entity));
  });
  return seen;
}

float hp(const Health& h) { return h.hp; }
float amount(const Damage& d) { return d.amount; }

std::vector<float> sorted(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Steps that remove from the pool they walk must neither skip nor repeat entries.
TEST(Systems, WalkStaysSoundUnderRemovalPlainPool) {
  auto setup = [](ECS::World& w, std::vector<Entity>& es) {
    for (int i = 0; i < 10; ++i) es.push_back(w.new_entity().add(Health{.hp = float(i)}).add<InLevel>());
  };
  {  // the visited entry removes itself
    TestWorld w;
    std::vector<Entity> es;
    setup(w, es);
    auto seen = walk<Health>(w, [](Entity e, int) { e.remove<Health>(); }, hp);
    EXPECT_EQ(sorted(seen), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.count<Health>(), 0);
  }
  {  // another entry: an already visited one, and one still pending (which then is not visited)
    TestWorld w;
    std::vector<Entity> es;
    setup(w, es);
    auto seen = walk<Health>(w, [&](Entity, int n) {
      if (n == 2) {
        es[0].remove<Health>();
        es[6].remove<Health>();
      }
    }, hp);
    EXPECT_EQ(sorted(seen), (std::vector<float>{0, 1, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(w.count<Health>(), 8);
  }
  {  // destroy inside the step, the visited entity and another
    TestWorld w;
    std::vector<Entity> es;
    setup(w, es);
    auto seen = walk<Health>(w, [&](Entity e, int n) {
      e.destroy();
      if (n == 0) es[9].destroy();
    }, hp);
    EXPECT_EQ(sorted(seen), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(w.count<Health>(), 0);
    EXPECT_EQ(w.count<InLevel>(), 0);
  }
  {  // add inside the step: new entries wait for the next walk
    TestWorld w;
    std::vector<Entity> es;
    setup(w, es);
    auto seen = walk<Health>(w, [&](Entity e, int n) {
      w.new_entity().add(Health{.hp = 100.0f + n});
      if (n % 2) e.remove<Health>();
    }, hp);
    EXPECT_EQ(sorted(seen), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.count<Health>(), 15);
    auto next = walk<Health>(w, [](Entity, int) {}, hp);
    EXPECT_EQ(next.size(), 15u);
  }
}

// A step that walks the pool its own walk is on, removing as it goes: the outer walk
// then never reads past the live entries and visits only entries still there.
TEST(Systems, WalkInsideAWalkOfTheSamePool) {
  TestWorld w;
  std::vector<Entity> es;
  for (int i = 0; i < 10; ++i) es.push_back(w.new_entity().add(Health{.hp = float(i)}));
  const ECS::Filter f = ECS::Filter(w).all_of<Health>();
  std::vector<uint64_t> outer;
  int inner_visits = 0;
  f.each_entity([&](Entity e) {
    outer.push_back(e.id);
    if (outer.size() == 2)
      f.each_entity([&](Entity x) {
        ++inner_visits;
        if (x.get<Health>().hp >= 4) x.remove<Health>();
      });
    EXPECT_TRUE(e.has<Health>());
    auto& p = w.pool<Health>();
    EXPECT_TRUE(p.cursor.entity == 0 || (p.cursor.slot < p.count && p.entities[p.cursor.slot] == p.cursor.entity));
  });
  EXPECT_EQ(inner_visits, 10);
  EXPECT_EQ(w.count<Health>(), 4);
  EXPECT_LE(outer.size(), 4u);
  for (uint64_t id : outer) EXPECT_LT(id, es[4].id);
}

// Once an inner walk has reshuffled the pool, the outer one goes by the live
// count: an entry appended below the count it read at the start is then met too,
// as a walk over slots below that count meets whatever stands there.
TEST(Systems, WalkAfterAnInnerWalkMeetsWhatIsAppendedBelowItsStartCount) {
  TestWorld w;
  for (int i = 0; i < 10; ++i) w.new_entity().add(Health{.hp = float(i)});
  const ECS::Filter f = ECS::Filter(w).all_of<Health>();
  std::vector<float> outer;
  f.each_entity([&](Entity e) {
    outer.push_back(e.get<Health>().hp);
    if (outer.size() == 1)
      f.each_entity([&](Entity x) {
        if (x.get<Health>().hp >= 4) x.remove<Health>();
      });
    if (outer.size() == 2) w.new_entity().add(Health{.hp = 100});
  });
  EXPECT_EQ(outer, (std::vector<float>{0, 1, 2, 3, 100}));
}

TEST(Systems, WalkStaysSoundUnderRemovalMultiplePool) {
  // Entity i holds i % 3 + 1 entries; amounts are unique: 10 * i + k.
  auto setup = [](ECS::World& w, std::vector<Entity>& es, std::vector<float>& all) {
    for (int i = 0; i < 8; ++i) es.push_back(w.new_entity().add<InLevel>());
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 8; ++i)
        if (k <= i % 3) {
          es[i].add(Damage{.amount = float(10 * i + k)});
          all.push_back(float(10 * i + k));
        }
  };
  {  // the visited entity removes all its entries: it is visited once
    TestWorld w;
    std::vector<Entity> es;
    std::vector<float> all;
    setup(w, es, all);
    auto seen = walk<Damage>(w, [](Entity e, int) { e.remove<Damage>(); }, amount);
    EXPECT_EQ(seen.size(), 8u);
    std::map<int, int> per_entity;
    for (float a : seen) per_entity[int(a) / 10]++;
    EXPECT_EQ(per_entity.size(), 8u);
    EXPECT_EQ(w.count<Damage>(), 0);
  }
  {  // removal of other entities' entries (one visited, one pending)
    TestWorld w;
    std::vector<Entity> es;
    std::vector<float> all;
    setup(w, es, all);
    auto seen = walk<Damage>(w, [&](Entity, int n) {
      if (n == 3) {
        es[0].remove<Damage>();
        es[5].remove<Damage>();
      }
    }, amount);
    std::vector<float> expected;
    for (float a : all)
      if (int(a) / 10 != 5) expected.push_back(a);
    EXPECT_EQ(sorted(seen), sorted(expected));
  }
  {  // destroy inside the step and add inside the step
    TestWorld w;
    std::vector<Entity> es;
    std::vector<float> all;
    setup(w, es, all);
    auto seen = walk<Damage>(w, [&](Entity e, int) {
      w.new_entity().add(Damage{.amount = 1000});
      e.add(Damage{.amount = 2000});
      e.destroy();
    }, amount);
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1000.0f), 0);
    EXPECT_EQ(w.count<Damage>(), 8);
  }
}

// A walk of a MultipleComponents pool that tests one other pool runs one loop where
// that pool is about as large (most candidates pass) and another where it is much
// smaller (most fail). Under removals made by the step, both visit every entry
// present at the start that still matches, once, and leave a sound cursor.
TEST(Systems, WalkBesideOneOtherPoolStaysSoundUnderRemoval) {
  for (int every : {1, 7}) {
    TestWorld w;
    std::vector<Entity> es;
    std::map<int, int> want;  // entity -> visits of its entries
    const int n = 30;
    // Position on pairs of neighbours (7 and 8, 14 and 15, ...): an odd one's removal
    // is followed by a candidate that passes.
    auto positioned = [every](int i) { return every == 1 || i % every < 2; };
    int last = 0;  // the last entity with a Position
    for (int i = 0; i < n; ++i) {
      Entity e = w.new_entity().add(Tile{0, i}).add<InLevel>();
      es.push_back(e);
      if (positioned(i)) {
        e.add(Position{float(i), 0});
        last = i;
      }
    }
    for (int i = 0; i < n; ++i) es[size_t(i)].add(Tile{1, i});
    for (int i = 0; i < n; ++i)
      if (positioned(i) && i != last) want[i] = i % 2 ? 1 : 2;  // odd ones remove their tiles at the first visit
    std::map<int, int> seen;
    ECS::Filter(w).all_of<Tile, Position>().each_entity([&](Entity e) {
      const int i = e.get<Tile>().frame;
      if (seen.empty()) es[size_t(last)].remove<Tile>();  // a pending entity
      ++seen[i];
      if (i % 2) e.remove<Tile>();
      auto& p = w.pool<Tile>();
      EXPECT_TRUE(p.cursor.entity == 0 ||
                  (p.cursor.slot < p.count && p.entities[size_t(p.cursor.slot)] == p.cursor.entity));
    });
    EXPECT_EQ(seen, want) << "Position on one entity in " << every;
    auto& p = w.pool<Tile>();
    EXPECT_TRUE(p.cursor.entity == 0 || (p.cursor.slot < p.count && p.entities[size_t(p.cursor.slot)] == p.cursor.entity))
        << "Position on one entity in " << every;
  }
}

}  // namespace
