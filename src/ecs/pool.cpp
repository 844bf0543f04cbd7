#include "ecs/pool.h"

#include <algorithm>
#include <limits>

#include "ecs/world.h"

namespace ECS {

BasePool::BasePool(World* w, int32_t id, uint32_t k, std::string_view name)
    : type_id(id),
      kinds(k),
      capacity((k & kSingleton) ? 1 : 16),
      entities(static_cast<size_t>(capacity), 0),
      world(w),
      name_(name),
      members_(&w->members()),
      bit_(id - w->catalogue().id_base()) {}

std::string BasePool::pool_name() const {
  std::string out = "ECS::Pool(";
  out += name();
  out += ")";
  return out;
}

int32_t BasePool::next_slot() {
  // Everything is checked before the count or the arrays change.
  const int32_t new_count = count + 1;
  if (new_count >= capacity) {
    if (capacity > std::numeric_limits<int32_t>::max() / 2) throw Error("Arithmetic overflow");
    const int32_t grown = capacity * 2;
    resize_values(grown);
    entities.resize(static_cast<size_t>(grown), 0);
    capacity = grown;
  }
  count = new_count;
  return new_count - 1;
}

void BasePool::clear() {
  if (singleton()) {
    count = 0;
    return;
  }
  for (int32_t s = 0; s < count; ++s) members_->remove(entities[static_cast<size_t>(s)], bit_);
  drop_entries();
  for (PoolWalk* w = walk; w; w = w->outer) {
    w->visited = w->pending = 0;
    w->changed = true;
  }
}

void BasePool::drop_entries() {
  if (singleton()) return;
  index.clear(entities.data(), static_cast<size_t>(count));
  count = 0;
  cursor.entity = 0;
}

std::optional<Entity> BasePool::first_entity() {
  if (singleton() || count == 0) return std::nullopt;
  cursor = {entities[0], 0};
  return Entity{entities[0], world};
}

void BasePool::link_slot(uint64_t id, int32_t slot) {
  if (ring_next.size() < entities.size()) {
    ring_next.resize(entities.size());
    ring_prev.resize(entities.size());
  }
  const size_t s = static_cast<size_t>(slot);
  const int32_t other = cursor.entity == id ? cursor.slot : index.find(id);
  if (other < 0) {
    ring_next[s] = ring_prev[s] = slot;
    return;
  }
  const size_t o = static_cast<size_t>(other);
  ring_next[s] = ring_next[o];
  ring_prev[s] = other;
  ring_prev[static_cast<size_t>(ring_next[o])] = slot;
  ring_next[o] = slot;
}

// The entry at `from` now lives at `to`: its ring neighbours point there.
void BasePool::relink_slot(int32_t from, int32_t to) {
  const size_t f = static_cast<size_t>(from), t = static_cast<size_t>(to);
  const int32_t next = ring_next[f], prev = ring_prev[f];
  if (next == from) {
    ring_next[t] = ring_prev[t] = to;
    return;
  }
  ring_next[t] = next;
  ring_prev[t] = prev;
  ring_prev[static_cast<size_t>(next)] = to;
  ring_next[static_cast<size_t>(prev)] = to;
}

void BasePool::move_entry(int32_t from, int32_t to) {
  move_value(from, to);
  if (multiple()) relink_slot(from, to);
  const uint64_t moved = entities[static_cast<size_t>(from)];
  index.reassign(moved, to);
  entities[static_cast<size_t>(to)] = moved;
  // During a walk the cursor follows its entry, so the step being run keeps reading it.
  if (cursor.entity == moved && cursor.slot == from) cursor.slot = to;
}

void BasePool::remove_slot(int32_t slot) {
  if (walk && !walk->disturbed) {
    remove_slot_in_walk(slot);
    return;
  }
  const int32_t last = count - 1;
  if (slot != last) {
    move_value(last, slot);
    if (multiple()) relink_slot(last, slot);
    const uint64_t moved = entities[static_cast<size_t>(last)];
    index.reassign(moved, slot);
    entities[static_cast<size_t>(slot)] = moved;
  }
  count = last;
  for (PoolWalk* w = walk; w; w = w->outer) {
    w->pending = std::min(w->pending, count);
    w->visited = std::min(w->visited, w->pending);
    w->changed = true;
  }
}

// The pool is split into done, pending and appended regions by the walk; the hole
// travels to the end through the last slot of each region, so each region keeps
// its members and only shrinks or shifts by one.
void BasePool::remove_slot_in_walk(int32_t hole) {
  int32_t bounds[3] = {walk->visited, walk->pending, count};
  int r = hole < bounds[0] ? 0 : (hole < bounds[1] ? 1 : 2);
  for (int k = r; k < 3; ++k) {
    const int32_t last = bounds[k] - 1;
    if (last != hole) move_entry(last, hole);
    hole = last;
    --bounds[k];
  }
  walk->visited = bounds[0];
  walk->pending = bounds[1];
  walk->changed = true;
  count = bounds[2];
}

void BasePool::remove_single(uint64_t id) {
  const int32_t slot = slot_of(id);
  if (walk && !walk->disturbed) {
    if (cursor.entity == id) cursor.entity = 0;
  } else if (cursor.entity == id || cursor.slot == slot || cursor.slot == count - 1) {
    cursor.entity = 0;
  }
  index.erase(id);
  remove_slot(slot);
  members_->remove(id, bit_);
}

// The same removals as a downward scan of every slot, found through the
// entity's ring instead: a scan meets the entity's entries from the top down, and
// the entries it moves into the holes always come from above, never the entity's.
void BasePool::remove_scanning(uint64_t id) {
  const int32_t first = cursor.entity == id ? cursor.slot : index.find(id);
  cursor.entity = 0;
  index.erase(id);
  if (first < 0) return;
  // Usually one entry (a tile), a few for a platform's tiles: no allocation then.
  int32_t few[16];
  std::vector<int32_t> many;
  int32_t n = 0;
  for (int32_t s = first;;) {
    if (n < 16) {
      few[n] = s;
    } else {
      if (n == 16) many.assign(few, few + 16);
      many.push_back(s);
    }
    ++n;
    s = ring_next[static_cast<size_t>(s)];
    if (s == first) break;
  }
  int32_t* slots = n > 16 ? many.data() : few;
  std::sort(slots, slots + n, [](int32_t a, int32_t b) { return a > b; });
  for (int32_t i = 0; i < n; ++i) remove_slot(slots[i]);
  members_->remove(id, bit_);
}

void BasePool::remove_entity(uint64_t id) {
  if (singleton()) return;
  if (multiple())
    remove_scanning(id);
  else
    remove_single(id);
}

std::string BasePool::not_present_message(uint64_t id) const {
  std::string out(name());
  out += " not present on entity ";
  Entity{id, world}.inspect(out);
  return out;
}

std::string BasePool::already_added_message(uint64_t id) const {
  std::string out(name());
  out += " already added to ";
  Entity{id, world}.inspect(out);
  return out;
}

std::string BasePool::never_deleted_message() const {
  std::string out(name());
  out += " is created but never deleted";
  return out;
}

std::string BasePool::cant_remove_message(uint64_t id) const {
  std::string out = "can't remove component ";
  out += pool_name();
  out += " from ";
  Entity{id, world}.inspect(out);
  return out;
}

std::string BasePool::cant_remove_singleton_message() const { return "can't remove singleton " + pool_name(); }

void BasePool::missing_key(uint64_t id) { throw Error("Missing hash key: " + std::to_string(id)); }

}  // namespace ECS

namespace ECS {
void BasePool::raise_not_present(uint64_t id) const { throw Error(not_present_message(id)); }
void BasePool::raise_already_added(uint64_t id) const { throw Error(already_added_message(id)); }
void BasePool::raise_never_deleted() const { throw Error(never_deleted_message()); }
}  // namespace ECS
