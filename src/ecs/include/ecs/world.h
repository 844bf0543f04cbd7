#pragma once
// The one container of game state: the entity counter, one pool per component
// type at its catalogue index, and the work set of the all-pools scan.
#include <array>
#include <cstdint>
#include <tuple>
#include <utility>

#include "ecs/components.h"
#include "ecs/entity.h"
#include "ecs/id_map.h"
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

namespace detail {
template <size_t... Is>
auto pool_tuple(std::index_sequence<Is...>) -> std::tuple<Pool<typename ComponentAt<static_cast<int32_t>(Is)>::type>...>;
}
using PoolTuple = decltype(detail::pool_tuple(std::make_index_sequence<kComponentCount>{}));

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Systems* current_systems = nullptr;

  Entity new_entity();

  // Pool of a type known only at run time; "unregistered component type: ..." otherwise.
  QV_HOT BasePool& pool_for(int32_t type_id) {
    if (!is_component_type(type_id)) unregistered(type_id);
    return *pools_[static_cast<size_t>(type_id - kComponentIdBase)];
  }
  QV_HOT const BasePool& pool_for(int32_t type_id) const {
    if (!is_component_type(type_id)) unregistered(type_id);
    return *pools_[static_cast<size_t>(type_id - kComponentIdBase)];
  }
  [[noreturn]] static void unregistered(int32_t type_id);

  // Marks the pool as emptied by a remover and returns it.
  BasePool& register_remover(int32_t type_id);

  // Pool of a type named in the code: a constant offset into the world.
  template <class T>
  Pool<T>& pool() {
    return std::get<ComponentTraits<T>::index>(pool_storage_);
  }
  template <class T>
  const Pool<T>& pool() const {
    return std::get<ComponentTraits<T>::index>(pool_storage_);
  }

  template <class T>
  int32_t count() const {
    return pool<T>().count;
  }

  // Singletons without an entity: read fails with "<Name> was not created".
  template <class T>
  const T& get_singleton() const {
    static_assert(is_singleton<T>);
    return pool<T>().get_singleton();
  }
  template <class T>
  T* singleton_pointer() {
    static_assert(is_singleton<T>);
    return pool<T>().singleton_pointer();
  }
  // The singleton to change in place; "<Name> was not created" when missing.
  template <class T>
  T& created_singleton() {
    (void)get_singleton<T>();
    return *singleton_pointer<T>();
  }

  // Presence by run-time type id.
  bool has_component(Entity e, int32_t type_id) const { return pool_for(type_id).has(e.id); }

  // The pools in catalogue order.
  const std::array<BasePool*, kComponentCount>& pools() const { return pools_; }

  IdSet visited;

  uint64_t entity_counter() const { return entity_counter_; }
  // Test hook: lets a test reach the end of the id range.
  void set_entity_counter_for_test(uint64_t c) { entity_counter_ = c; }

 private:
  template <size_t... Is>
  explicit World(std::index_sequence<Is...>) : pool_storage_(((void)Is, this)...) {}

  uint64_t entity_counter_ = 1;
  PoolTuple pool_storage_;
  std::array<BasePool*, kComponentCount> pools_{};
};

}  // namespace ECS
