#pragma once
// Storage of one component type: values and owner ids packed densely in slots
// 0..count-1, an id -> slot index, and a one-entry cursor that answers for the
// entry last appended or visited without consulting the index.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ecs/big_alloc.h"
#include "ecs/component.h"
#include "ecs/entity.h"
#include "ecs/error.h"
#include "ecs/id_map.h"
#include "ecs/membership.h"

// Hot paths stay inlined into the walks and steps that call them.
#define QV_HOT __attribute__((always_inline)) inline

namespace ECS {

class World;

// Room for one pool in the world, whatever its component type (a pool's size does
// not depend on the type: its values live in a separate array).
inline constexpr size_t kPoolPlaceBytes = 320;
inline constexpr size_t kPoolPlaceAlign = 64;

struct Cursor {
  uint64_t entity = 0;  // 0: empty
  int32_t slot = -1;
};

// A walk in progress over one pool. Slots [0, visited) are done, [visited, pending)
// are still to be visited, [pending, count) were appended during the walk. Removals
// made while the walk runs keep these three regions intact, so every entry that was
// there when the walk began is visited exactly once and no appended one is.
struct PoolWalk {
  int32_t visited = 0;
  int32_t pending = 0;
  bool disturbed = false;  // an inner walk changed the pool; fall back to bounds only
  bool changed = false;    // visited, pending or disturbed moved under the walk
  PoolWalk* outer = nullptr;
};

class BasePool {
 public:
  BasePool(World* world, int32_t type_id, uint32_t kinds, std::string_view name);
  virtual ~BasePool() = default;
  BasePool(const BasePool&) = delete;
  BasePool& operator=(const BasePool&) = delete;

  int32_t type_id;
  uint32_t kinds;
  int32_t capacity;
  int32_t count = 0;  // for a singleton: the set flag
  std::vector<uint64_t, BigAlloc<uint64_t>> entities;
  Cursor cursor;
  IdMap index;
  bool has_remover = false;
  World* world;
  PoolWalk* walk = nullptr;  // innermost walk in progress, if any
  // MultipleComponents pools: the slots of one entity are linked in a ring, so
  // that removing an entity touches its own entries only, not the whole pool.
  std::vector<int32_t> ring_next, ring_prev;

  bool singleton() const { return (kinds & kSingleton) != 0; }
  bool multiple() const { return (kinds & kMultiple) != 0; }
  bool single_frame() const { return (kinds & kSingleFrame) != 0; }
  std::string_view name() const { return name_; }
  std::string pool_name() const;

  // Presence; a singleton answers its set flag. The cursor always names a live
  // entry, whose entity the index holds too, so the index alone gives the answer
  // the cursor would: one load, and no store of a walk can make it stale.
  QV_HOT bool has(uint64_t id) const {
    if (singleton()) return count > 0;
    return index.raw(id) != 0;
  }

  // Presence in a pool that is not a singleton's.
  QV_HOT bool holds_entry(uint64_t id) const { return index.raw(id) != 0; }

  // Slot of an entry of the entity; "Missing hash key: <id>" when it has none.
  int32_t slot_of(uint64_t id) const {
    if (cursor.entity == id) return cursor.slot;
    const int32_t s = index.find(id);
    if (s < 0) missing_key(id);
    return s;
  }

  // Reserves the next slot, doubling the arrays when the new entry fills them.
  int32_t next_slot();

  // Empties the pool; keeps the arrays.
  void clear();

  // Takes every entry of the entity out, keeping the pool dense.
  void remove_entity(uint64_t id);

  // Empties the pool when every entity in it is being destroyed and the caller
  // clears their membership rows itself: the state removing them one by one
  // leaves (count 0, index empty, cursor emptied with its slot kept). Not during
  // a walk over the pool.
  void drop_entries();

  // Owner of slot 0, moving the cursor there; none for a singleton or empty pool.
  std::optional<Entity> first_entity();

  // Messages.
  std::string not_present_message(uint64_t id) const;
  std::string already_added_message(uint64_t id) const;
  std::string never_deleted_message() const;
  std::string cant_remove_message(uint64_t id) const;
  std::string cant_remove_singleton_message() const;
  [[noreturn]] static void missing_key(uint64_t id);
  // Cold paths: build the message and raise it.
  [[noreturn]] void raise_not_present(uint64_t id) const;
  [[noreturn]] void raise_already_added(uint64_t id) const;
  [[noreturn]] void raise_never_deleted() const;

  // Test hook: the largest capacity before doubling overflows is 2^30 slots.
  void set_capacity_for_test(int32_t c) { capacity = c; }

 protected:
  // The entry just stored at slot s belongs to id.
  void note_appended(uint64_t id, int32_t s) {
    index.put(id, s);
    cursor = {id, s};
    entities[static_cast<size_t>(s)] = id;
    members_->add(id, bit_);
  }

  virtual void move_value(int32_t from, int32_t to) = 0;
  virtual void resize_values(int32_t new_capacity) = 0;

 private:
  std::string_view name_;
  Membership* members_;  // the world's
  int32_t bit_;          // this pool's index in the catalogue

  void remove_slot(int32_t slot);
  void remove_slot_in_walk(int32_t slot);
  void move_entry(int32_t from, int32_t to);
  void relink_slot(int32_t from, int32_t to);
  void remove_single(uint64_t id);
  void remove_scanning(uint64_t id);

 protected:
  // Links a new slot of a MultipleComponents pool into its entity's ring.
  void link_slot(uint64_t id, int32_t slot);
};

template <class T>
class Pool final : public BasePool {
 public:
  static constexpr bool kEmpty = std::is_empty_v<T>;

  explicit Pool(World* world)
      : BasePool(world, ComponentTraits<T>::type_id, ComponentTraits<T>::kinds, ComponentTraits<T>::name) {
    if constexpr (!kEmpty) data.resize(static_cast<size_t>(capacity));
  }

  std::vector<T, BigAlloc<T>> data;  // unused (empty) for tag types

  // Adds a new entry; refuses a second one of a single-entry type and single-frame
  // types without a remover. Checks run before anything changes.
  void add(uint64_t id, const T& value) {
    if constexpr (is_singleton<T>) {
      set_singleton(value);
    } else {
      if constexpr (!is_multiple<T>)
        if (has(id)) raise_already_added(id);
      if constexpr (is_single_frame<T>)
        if (!has_remover) raise_never_deleted();
      append(id, value);
    }
  }

  // Overwrites the entity's entry, or adds one.
  void set(uint64_t id, const T& value) {
    if constexpr (is_singleton<T>) {
      set_singleton(value);
    } else {
      const int32_t s = cursor.entity == id ? cursor.slot : index.find(id);
      if (s >= 0) {
        if constexpr (!kEmpty) data[static_cast<size_t>(s)] = value;
        return;
      }
      if constexpr (is_single_frame<T>)
        if (!has_remover) raise_never_deleted();
      append(id, value);
    }
  }

  // Overwrites in place; the entity must hold the type.
  void update(uint64_t id, const T& value) {
    const int32_t s = slot_of(id);
    if constexpr (!kEmpty) data[static_cast<size_t>(s)] = value;
    (void)value;
  }

  uint64_t append(uint64_t id, const T& value) {
    const int32_t s = next_slot();
    if constexpr (!kEmpty) data[static_cast<size_t>(s)] = value;
    (void)value;
    if constexpr (is_multiple<T>) link_slot(id, s);
    note_appended(id, s);
    return id;
  }

  void set_singleton(const T& value) {
    count = 1;
    if constexpr (!kEmpty) data[0] = value;
    (void)value;
  }

  // The entity's value in place, or null; builds no copy. An empty pool answers
  // from its count alone.
  QV_HOT const T* find(uint64_t id) const {
    if (count == 0) return nullptr;
    if constexpr (is_singleton<T>) {
      return &value_at(0);
    } else {
      if (cursor.entity == id) return &value_at(cursor.slot);
      const int32_t s = index.find(id);
      return s < 0 ? nullptr : &value_at(s);
    }
  }

  QV_HOT std::optional<T> get_if(uint64_t id) const {
    if (const T* v = find(id)) return *v;
    return std::nullopt;
  }

  // The entity's value, in place; "<Name> not present on entity ..." when it has none.
  // In a single-entry pool a cursor on the entity names the slot the index gives,
  // so the index alone answers; a MultipleComponents pool asks the cursor first,
  // which picks the entry being visited.
  QV_HOT const T& get(uint64_t id) const {
    if constexpr (is_singleton<T>) {
      if (count == 0) raise_not_present(id);
      return value_at(0);
    } else if constexpr (kEmpty) {
      if (cursor.entity != id && index.raw(id) == 0) raise_not_present(id);
      return value_at(0);
    } else {
      // The values' address is read first, so that a loop of reads loads it once.
      const T* const values = data.data();
      if constexpr (is_multiple<T>)
        if (cursor.entity == id) return values[static_cast<uint32_t>(cursor.slot)];
      const uint32_t entry = index.raw(id);
      if (__builtin_expect(entry == 0, 0)) raise_not_present(id);
      return values[entry - 1];
    }
  }

  const T& get_singleton() const {
    if (count == 0) throw Error(std::string(name()) + " was not created");
    return value_at(0);
  }

  T* singleton_pointer() { return pointer_at(0); }

  T* pointer(uint64_t id) {
    if constexpr (is_singleton<T> || kEmpty) {
      return pointer_at(is_singleton<T> ? 0 : slot_of(id));
    } else {
      // The cursor first, in every pool: a step that writes the entry being
      // visited finds it there, just stored by the walk, without the index.
      T* const values = data.data();
      if (cursor.entity == id) return values + static_cast<uint32_t>(cursor.slot);
      const uint32_t entry = index.raw(id);
      if (__builtin_expect(entry == 0, 0)) missing_key(id);
      return values + (entry - 1);
    }
  }

  // Tags keep no bytes; their value is a shared empty one.
  const T& value_at(int32_t s) const {
    if constexpr (kEmpty) {
      (void)s;
      static const T none{};
      return none;
    } else {
      return data[static_cast<size_t>(s)];
    }
  }

  // Tags keep no bytes; their reference points at a shared empty value.
  T* pointer_at(int32_t s) {
    if constexpr (kEmpty) {
      (void)s;
      static T none{};
      return &none;
    } else {
      return &data[static_cast<size_t>(s)];
    }
  }

 protected:
  void move_value(int32_t from, int32_t to) override {
    if constexpr (!kEmpty) data[static_cast<size_t>(to)] = data[static_cast<size_t>(from)];
    (void)from;
    (void)to;
  }
  void resize_values(int32_t new_capacity) override {
    if constexpr (!kEmpty) data.resize(static_cast<size_t>(new_capacity));
    (void)new_capacity;
  }
};

}  // namespace ECS
