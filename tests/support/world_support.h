#pragma once
// Helpers for tests and benchmarks that drive systems on a bare world: the
// removers that empty per-frame pools, a system run the way its group runs it,
// and reads of whole pools. Needs no test framework, so benchmarks use it too.
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

namespace test_support {

using Removers = std::vector<std::unique_ptr<ECS::RemoveAllOf>>;

// One remover per component type, in the order given.
inline Removers removers_of(ECS::World& world, std::initializer_list<int32_t> types) {
  Removers out;
  for (int32_t type : types) out.push_back(std::make_unique<ECS::RemoveAllOf>(world, type));
  return out;
}

// Empties the pools, as the removers do at the end of their group.
inline void run_removers(const Removers& removers) {
  for (const auto& r : removers) r->execute();
}

// One run of a system over its filter; false when it has no filter.
template <class S>
bool run_over_filter(ECS::World& world, S& system) {
  std::optional<ECS::Filter> filter = system.filter(world);
  if (!filter) return false;
  filter->each_entity([&](Entity e) { system.process(e); });
  return true;
}

// Every value of a MultipleComponents type the entity holds, in slot order.
template <class T>
std::vector<T> values_on(ECS::World& world, Entity e) {
  std::vector<T> out;
  const ECS::Pool<T>& pool = world.pool<T>();
  for (int32_t s = 0; s < pool.count; ++s)
    if (pool.entities[static_cast<size_t>(s)] == e.id) out.push_back(pool.value_at(s));
  return out;
}

// Entities holding T, in slot order.
template <class T>
std::vector<Entity> holders_of(ECS::World& world) {
  std::vector<Entity> out;
  const ECS::Pool<T>& pool = world.pool<T>();
  for (int32_t s = 0; s < pool.count; ++s) out.push_back(Entity{pool.entities[static_cast<size_t>(s)], &world});
  return out;
}

}  // namespace test_support
