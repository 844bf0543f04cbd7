// Removing an entity from a MultipleComponents pool goes through the entity's own
// entries only. It must leave every pool exactly as the plain downward scan over
// all slots does: same slots, same index, same cursor, same walk regions. The scan
// is kept here as the oracle, on a model of the pool, and both are driven by the
// same random adds, removals, clears and walks (nested ones included).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "test_components.h"

namespace {

// The pool's slot bookkeeping, with the removal that scans every slot.
struct ScanModel {
  struct Walk {
    int32_t visited = 0, pending = 0;
    bool disturbed = false, changed = false;
  };
  std::vector<uint64_t> entities;
  std::vector<int32_t> frames;
  int32_t count = 0;
  std::map<uint64_t, int32_t> index;
  uint64_t cursor_entity = 0;
  int32_t cursor_slot = -1;
  std::vector<Walk> walks;  // outermost first

  void append(uint64_t id, int32_t frame) {
    const int32_t s = count++;
    if (entities.size() <= static_cast<size_t>(s)) {
      entities.resize(static_cast<size_t>(s) + 1);
      frames.resize(static_cast<size_t>(s) + 1);
    }
    frames[static_cast<size_t>(s)] = frame;
    index[id] = s;
    cursor_entity = id;
    cursor_slot = s;
    entities[static_cast<size_t>(s)] = id;
  }
  void clear() {
    index.clear();
    count = 0;
    cursor_entity = 0;
    for (Walk& w : walks) {
      w.visited = w.pending = 0;
      w.changed = true;
    }
  }
  void move_entry(int32_t from, int32_t to) {
    frames[static_cast<size_t>(to)] = frames[static_cast<size_t>(from)];
    const uint64_t moved = entities[static_cast<size_t>(from)];
    index[moved] = to;
    entities[static_cast<size_t>(to)] = moved;
    if (cursor_entity == moved && cursor_slot == from) cursor_slot = to;
  }
  void remove_slot(int32_t slot) {
    if (!walks.empty() && !walks.back().disturbed) {
      Walk& w = walks.back();
      int32_t bounds[3] = {w.visited, w.pending, count};
      int32_t hole = slot;
      const int r = hole < bounds[0] ? 0 : (hole < bounds[1] ? 1 : 2);
      for (int k = r; k < 3; ++k) {
        const int32_t last = bounds[k] - 1;
        if (last != hole) move_entry(last, hole);
        hole = last;
        --bounds[k];
      }
      w.visited = bounds[0];
      w.pending = bounds[1];
      w.changed = true;
      count = bounds[2];
      return;
    }
    const int32_t last = count - 1;
    if (slot != last) {
      frames[static_cast<size_t>(slot)] = frames[static_cast<size_t>(last)];
      const uint64_t moved = entities[static_cast<size_t>(last)];
      index[moved] = slot;
      entities[static_cast<size_t>(slot)] = moved;
    }
    count = last;
    for (auto w = walks.rbegin(); w != walks.rend(); ++w) {
      w->pending = std::min(w->pending, count);
      w->visited = std::min(w->visited, w->pending);
      w->changed = true;
    }
  }
  void remove_scanning(uint64_t id) {
    cursor_entity = 0;
    index.erase(id);
    for (int32_t p = count - 1; p >= 0; --p)
      if (entities[static_cast<size_t>(p)] == id) remove_slot(p);
  }
};

// One random run over a Tile pool and its model, compared after every step.
void run(uint32_t seed, int32_t steps, std::string& fault) {
  std::mt19937 gen(seed);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(gen() % static_cast<uint32_t>(n)); };
  TestWorld world;
  auto& pool = world.pool<Tile>();
  ScanModel model;
  // Walk records live here; the real pool links them like a walk does.
  std::vector<std::unique_ptr<ECS::PoolWalk>> walks;
  std::vector<std::unique_ptr<ECS::WalkGuard>> guards;
  const int32_t ids = 2 + pick(14);
  for (int32_t step = 0; step < steps && fault.empty(); ++step) {
    const int32_t op = pick(100);
    std::string what;
    if (op < 50) {
      // Entity 1 gathers many entries (more than a removal keeps on the stack).
      const uint64_t id = pick(4) == 0 ? 1 : static_cast<uint64_t>(1 + pick(ids));
      const int32_t frame = pick(1000);
      pool.add(id, Tile{0, frame});
      model.append(id, frame);
      what = "add " + std::to_string(id);
    } else if (op < 75) {
      const uint64_t id = static_cast<uint64_t>(1 + pick(ids + 2));  // sometimes one without entries
      pool.remove_entity(id);
      model.remove_scanning(id);
      what = "remove " + std::to_string(id);
    } else if (op < 77) {
      pool.clear();
      model.clear();
      what = "clear";
    } else if (op < 82 && walks.size() < 3) {
      walks.push_back(std::make_unique<ECS::PoolWalk>());
      walks.back()->pending = pool.count;
      guards.push_back(std::make_unique<ECS::WalkGuard>(pool, *walks.back()));
      if (!model.walks.empty()) model.walks.back().disturbed = model.walks.back().changed = true;
      model.walks.push_back({0, model.count, false, false});
      what = "walk starts";
    } else if (op < 85 && !walks.empty()) {
      guards.pop_back();
      walks.pop_back();
      model.walks.pop_back();
      what = "walk ends";
    } else if (!walks.empty()) {
      // The innermost walk visits its next slot: the cursor goes there.
      ECS::PoolWalk& w = *walks.back();
      ScanModel::Walk& m = model.walks.back();
      if (w.visited < std::min(w.pending, pool.count)) {
        const int32_t s = w.visited++;
        pool.cursor = {pool.entities[static_cast<size_t>(s)], s};
        ++m.visited;
        model.cursor_entity = model.entities[static_cast<size_t>(s)];
        model.cursor_slot = s;
      }
      what = "visit";
    } else {
      continue;
    }
    const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " (" + what + "): ";
    if (pool.count != model.count) fault = at + "count";
    for (int32_t s = 0; s < model.count && fault.empty(); ++s)
      if (pool.entities[static_cast<size_t>(s)] != model.entities[static_cast<size_t>(s)] ||
          pool.data[static_cast<size_t>(s)].frame != model.frames[static_cast<size_t>(s)])
        fault = at + "slot " + std::to_string(s);
    for (uint64_t id = 1; id <= static_cast<uint64_t>(ids + 2) && fault.empty(); ++id) {
      const auto it = model.index.find(id);
      if (pool.index.find(id) != (it == model.index.end() ? -1 : it->second))
        fault = at + "index of " + std::to_string(id);
    }
    if (fault.empty() && (pool.cursor.entity != model.cursor_entity || pool.cursor.slot != model.cursor_slot))
      fault = at + "cursor";
    for (size_t k = 0; k < walks.size() && fault.empty(); ++k) {
      const ECS::PoolWalk& w = *walks[k];
      const ScanModel::Walk& m = model.walks[k];
      if (w.visited != m.visited || w.pending != m.pending || w.disturbed != m.disturbed || w.changed != m.changed)
        fault = at + "walk " + std::to_string(k);
    }
  }
  while (!guards.empty()) guards.pop_back();
}

TEST(MultipleRemoval, LeavesThePoolAsTheScanOfEverySlotDoes) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    std::string fault;
    run(seed, 1500, fault);
    ASSERT_EQ(fault, "");
  }
}

// Destroying entities through the world: every pool the entity is in, in pool
// order, with the tiles of other entities moved the same way.
TEST(MultipleRemoval, DestroyKeepsOtherEntitiesTilesInTheScansOrder) {
  TestWorld world;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(world.new_entity());
  // Slots: A1 B1 A2 C1 A3 B2 C2, as the entities' tiles were added.
  const int order[] = {0, 1, 0, 2, 0, 1, 2};
  for (int k = 0; k < 7; ++k) es[static_cast<size_t>(order[k])].add(Tile{0, k});
  es[0].add(Position{1, 2});
  es[0].destroy();
  auto& tiles = world.pool<Tile>();
  // The scan from the top: A3 at 4 takes C2, A2 at 2 takes B2, A1 at 0 takes C2 again.
  ASSERT_EQ(tiles.count, 4);
  const uint64_t want[] = {es[2].id, es[1].id, es[1].id, es[2].id};
  const int32_t frames[] = {6, 1, 5, 3};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(tiles.entities[static_cast<size_t>(s)], want[s]) << s;
    EXPECT_EQ(tiles.data[static_cast<size_t>(s)].frame, frames[s]) << s;
  }
  EXPECT_EQ(tiles.index.find(es[1].id), 2);
  EXPECT_EQ(tiles.index.find(es[2].id), 0);
  EXPECT_FALSE(tiles.has(es[0].id));
  EXPECT_EQ(tiles.cursor.entity, 0u);
  // The rest of the tiles go too, from their rings as moved.
  es[1].destroy();
  es[2].destroy();
  EXPECT_EQ(tiles.count, 0);
}

}  // namespace
