// Destroying every holder of a pool at once must leave the world exactly as
// destroying them one by one, in the pool's slot order, does: every pool's
// slots, values, index answers, cursor and walk regions, the membership rows,
// and the memory given back. Two worlds are built from the same random steps;
// one destroys one by one (the oracle), the other in bulk, and they are compared.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "test_components.h"

namespace {

// Random adds, removals and destroys, the same in every world built with the seed.
struct Scene {
  explicit Scene(uint32_t seed, bool far_ids) : gen(seed) {
    // Ids that cross chunk and page bounds of the id maps and the rows.
    if (far_ids) world.set_entity_counter_for_test(ECS::IdMap::kChunkIds - 40 + pick(80));
    const int32_t n = 1 + pick(400);
    for (int32_t i = 0; i < n; ++i) {
      Entity e = world.new_entity();
      ids.push_back(e.id);
      // Most are in the level, as in a level build; a few stay.
      if (pick(10) < 8) e.add(InLevel{});
      if (pick(3) == 0) e.add(Sprite{pick(100)});
      if (pick(2) == 0) e.add(Position{static_cast<float>(i), 1});
      for (int32_t k = pick(4); k > 0; --k) e.add(Tile{0, pick(1000)});
      if (pick(5) == 0) e.add(Tracked{});
      if (pick(7) == 0) e.add(Health{static_cast<float>(pick(50))});
      if (pick(9) == 0)
        for (int32_t k = pick(3); k >= 0; --k) e.add(Damage{static_cast<float>(pick(9))});
      if (pick(40) == 0) world.new_entity();  // an id that holds nothing
      // Some churn, so that slots are not in creation order.
      if (pick(12) == 0 && !ids.empty()) {
        const uint64_t victim = ids[static_cast<size_t>(pick(static_cast<int32_t>(ids.size())))];
        if (pick(2) == 0)
          world.destroy(victim);
        else
          Entity{victim, &world}.remove_if_present<Position>();
      }
    }
    // Cursors left anywhere: on a live entry, emptied, or on the last slot.
    for (ECS::BasePool* p : world.pools())
      if (!p->singleton() && p->count > 0 && pick(3) != 0) {
        const int32_t s = pick(p->count);
        p->cursor = {p->entities[static_cast<size_t>(s)], s};
      }
  }
  int32_t pick(int32_t n) { return static_cast<int32_t>(gen() % static_cast<uint32_t>(n)); }

  std::mt19937 gen;
  TestWorld world;
  std::vector<uint64_t> ids;
};

template <class T, class Same>
void compare_values(const ECS::Pool<T>& a, const ECS::Pool<T>& b, Same same, std::string& fault) {
  for (int32_t s = 0; s < a.count && fault.empty(); ++s)
    if (!same(a.data[static_cast<size_t>(s)], b.data[static_cast<size_t>(s)]))
      fault = std::string(a.name()) + " value at slot " + std::to_string(s);
}

std::string difference(TestWorld& a, TestWorld& b) {
  const auto pa = a.pools(), pb = b.pools();
  for (size_t i = 0; i < pa.size(); ++i) {
    const ECS::BasePool& x = *pa[i];
    const ECS::BasePool& y = *pb[i];
    const std::string name(x.name());
    if (x.count != y.count) return name + " count " + std::to_string(x.count) + " vs " + std::to_string(y.count);
    for (int32_t s = 0; s < x.count; ++s)
      if (x.entities[static_cast<size_t>(s)] != y.entities[static_cast<size_t>(s)])
        return name + " entity at slot " + std::to_string(s);
    if (x.cursor.entity != y.cursor.entity || x.cursor.slot != y.cursor.slot) return name + " cursor";
    if (x.index.size() != y.index.size()) return name + " index size";
    if (x.index.chunks_given_back() != y.index.chunks_given_back()) return name + " chunks given back";
    for (uint64_t id = 1; id < a.entity_counter(); id = id == 200 ? a.entity_counter() - 2000 : id + 1)
      if (x.index.find(id) != y.index.find(id)) return name + " index of " + std::to_string(id);
  }
  std::string fault;
  compare_values(a.pool<Tile>(), b.pool<Tile>(), [](const Tile& l, const Tile& r) { return l.frame == r.frame; }, fault);
  compare_values(a.pool<Sprite>(), b.pool<Sprite>(), [](auto& l, auto& r) { return l.frame == r.frame; }, fault);
  compare_values(a.pool<Position>(), b.pool<Position>(), [](auto& l, auto& r) { return l.x == r.x; }, fault);
  compare_values(a.pool<Health>(), b.pool<Health>(), [](auto& l, auto& r) { return l.hp == r.hp; }, fault);
  compare_values(a.pool<Damage>(), b.pool<Damage>(), [](auto& l, auto& r) { return l.amount == r.amount; }, fault);
  if (!fault.empty()) return fault;
  if (a.members().size() != b.members().size()) return "entities holding something";
  if (a.members().pages_held() != b.members().pages_held()) return "membership pages held";
  uint64_t ra[ECS::Membership::kMaxWords], rb[ECS::Membership::kMaxWords];
  for (uint64_t id = 1; id < a.entity_counter(); id = id == 200 ? a.entity_counter() - 2000 : id + 1) {
    const bool ha = a.members().row(id, ra), hb = b.members().row(id, rb);
    if (ha != hb) return "membership of " + std::to_string(id);
    for (int32_t k = 0; ha && k < ECS::Membership::kMaxWords; ++k)
      if (ra[k] != rb[k]) return "membership row of " + std::to_string(id);
  }
  return "";
}

// The oracle: a copy of the holders' ids, each destroyed in turn.
void destroy_one_by_one(TestWorld& w, ECS::BasePool& holders) {
  const std::vector<uint64_t> ids(holders.entities.begin(), holders.entities.begin() + holders.count);
  for (const uint64_t id : ids) w.destroy(id);
}

TEST(BulkDestroy, LeavesEveryPoolAsDestroyingOneByOne) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    const bool far = seed % 4 == 0;
    Scene one(seed, far), bulk(seed, far);
    ASSERT_EQ(difference(one.world, bulk.world), "") << "seed " << seed << " before";
    destroy_one_by_one(one.world, one.world.pool<InLevel>());
    bulk.world.destroy_holders(bulk.world.pool<InLevel>());
    ASSERT_EQ(difference(one.world, bulk.world), "") << "seed " << seed;
    EXPECT_EQ(bulk.world.pool<InLevel>().count, 0);
    // Both go on alike: new entities land in the same slots.
    for (TestWorld* w : {&one.world, &bulk.world})
      for (int i = 0; i < 5; ++i) w->new_entity().add(InLevel{}).add(Tile{0, i}).add(Position{});
    ASSERT_EQ(difference(one.world, bulk.world), "") << "seed " << seed << " after new entities";
  }
}

// A walk going over a pool keeps its regions: that pool's entries are taken out
// as one by one would, while the walk's step destroys the level.
TEST(BulkDestroy, DuringAWalkKeepsTheWalksRegions) {
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    Scene one(seed, false), bulk(seed, false);
    ECS::PoolWalk wa, wb;
    {
      ECS::WalkGuard ga(one.world.pool<Position>(), wa), gb(bulk.world.pool<Position>(), wb);
      const int32_t count = one.world.pool<Position>().count;
      wa.pending = wb.pending = count;
      wa.visited = wb.visited = count / 2;
      destroy_one_by_one(one.world, one.world.pool<InLevel>());
      bulk.world.destroy_holders(bulk.world.pool<InLevel>());
      ASSERT_EQ(difference(one.world, bulk.world), "") << "seed " << seed;
      ASSERT_EQ(wa.visited, wb.visited) << "seed " << seed;
      ASSERT_EQ(wa.pending, wb.pending) << "seed " << seed;
      ASSERT_EQ(wa.changed, wb.changed) << "seed " << seed;
    }
  }
}

// Holders of a MultipleComponents pool appear once per entry; each is destroyed once.
TEST(BulkDestroy, HoldersOfAMultiplePool) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    Scene one(seed, false), bulk(seed, false);
    destroy_one_by_one(one.world, one.world.pool<Tile>());
    bulk.world.destroy_holders(bulk.world.pool<Tile>());
    ASSERT_EQ(difference(one.world, bulk.world), "") << "seed " << seed;
  }
}

}  // namespace
