#pragma once
// The one container of state: the entity counter, one pool per component type
// of the catalogue it is built over (at the type's index), which pools hold
// each entity, and the work set of the all-pools scan.
#include <array>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "ecs/catalogue.h"
#include "ecs/entity.h"
#include "ecs/id_map.h"
#include "ecs/membership.h"
#include "ecs/pool.h"

namespace ECS {

class Systems;

// Set of entity ids (the all-pools scan's visited set).
class IdSet {
 public:
  bool contains(uint64_t id) const { return map_.find(id) >= 0; }
  void insert(uint64_t id) { map_.put(id, 0); }
  void clear() { map_.clear(); }
  size_t size() const { return map_.size(); }
  bool empty() const { return map_.size() == 0; }

 private:
  FlatIdMap map_;
};

class World {
 public:
  static constexpr int32_t kMaxPools = Membership::kMaxPools;

  // The catalogue must outlive the world; more than kMaxPools types are refused.
  explicit World(const Catalogue& catalogue);
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Systems* current_systems = nullptr;

  Entity new_entity();

  const Catalogue& catalogue() const { return catalogue_; }

  // Pool of a type known only at run time; "unregistered component type: ..." otherwise.
  QV_HOT BasePool& pool_for(int32_t type_id) {
    if (!catalogue_.contains(type_id)) unregistered(type_id);
    return *pools_[static_cast<size_t>(type_id - catalogue_.id_base())];
  }
  QV_HOT const BasePool& pool_for(int32_t type_id) const {
    if (!catalogue_.contains(type_id)) unregistered(type_id);
    return *pools_[static_cast<size_t>(type_id - catalogue_.id_base())];
  }
  [[noreturn]] void unregistered(int32_t type_id) const;

  // Marks the pool as emptied by a remover and returns it.
  BasePool& register_remover(int32_t type_id);

  // Pool of a type named in the code: the pools live inside the world, each at a
  // constant offset, so reaching one loads nothing.
  template <Component T>
  QV_HOT Pool<T>& pool() {
    return *std::launder(reinterpret_cast<Pool<T>*>(places_[static_cast<size_t>(ComponentTraits<T>::index)].bytes));
  }
  template <Component T>
  QV_HOT const Pool<T>& pool() const {
    return *std::launder(
        reinterpret_cast<const Pool<T>*>(places_[static_cast<size_t>(ComponentTraits<T>::index)].bytes));
  }

  template <Component T>
  int32_t count() const {
    return pool<T>().count;
  }

  // Singletons without an entity: read fails with "<Name> was not created".
  template <Component T>
  const T& get_singleton() const {
    static_assert(is_singleton<T>);
    return pool<T>().get_singleton();
  }
  template <Component T>
  T* singleton_pointer() {
    static_assert(is_singleton<T>);
    return pool<T>().singleton_pointer();
  }
  // The singleton to change in place; "<Name> was not created" when missing.
  template <Component T>
  T& created_singleton() {
    (void)get_singleton<T>();
    return *singleton_pointer<T>();
  }

  // Presence by run-time type id.
  bool has_component(Entity e, int32_t type_id) const { return pool_for(type_id).has(e.id); }

  // The pools in catalogue order.
  std::span<BasePool* const> pools() const { return {pools_.data(), static_cast<size_t>(catalogue_.size())}; }

  // Which pools hold each entity; singletons are held by no one.
  Membership& members() { return members_; }
  const Membership& members() const { return members_; }
  // Whether the entity holds an entry of any pool but a singleton's.
  bool holds_anything(uint64_t id) const { return members_.holds_any(id); }

  // Takes every entry of the entity out of the pools that hold it, in catalogue order.
  void destroy(uint64_t id);

  // Destroys every entity holding an entry of the pool (a single-entry one), as
  // destroy() of each in the pool's slot order would, leaving every pool with
  // the same slots, index, cursor and membership; a pool that loses all its
  // entities is emptied at once.
  void destroy_holders(BasePool& holders);

  IdSet visited;

  uint64_t entity_counter() const { return entity_counter_; }
  // Test hook: lets a test reach the end of the id range.
  void set_entity_counter_for_test(uint64_t c) { entity_counter_ = c; }

 private:
  const Catalogue& catalogue_;
  uint64_t entity_counter_ = 1;
  Membership members_;
  std::array<BasePool*, kMaxPools> pools_{};
  struct alignas(kPoolPlaceAlign) PoolPlace {
    std::byte bytes[kPoolPlaceBytes];
  };
  std::array<PoolPlace, kMaxPools> places_;
  int32_t built_ = 0;  // pools made in places_
  void destroy_pools();
};

}  // namespace ECS
