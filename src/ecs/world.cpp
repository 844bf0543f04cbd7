#include "ecs/world.h"

#include <limits>

#include "ecs/ecs.h"

namespace ECS {

World::World() : World(std::make_index_sequence<kComponentCount>{}) {
  size_t i = 0;
  std::apply([&](auto&... pool) { ((pools_[i++] = &pool), ...); }, pool_storage_);
  for (BasePool* p : pools_)
    if (p->multiple()) register_multiple_component(p->type_id);
}

Entity World::new_entity() {
  const uint64_t c = entity_counter_;
  if (c == std::numeric_limits<uint64_t>::max()) throw Error("Arithmetic overflow");
  entity_counter_ = c + 1;
  return Entity{c, this};
}

void World::unregistered(int32_t id) {
  throw Error("unregistered component type: " + std::string(component_name(id)));
}

BasePool& World::register_remover(int32_t id) {
  BasePool& p = pool_for(id);
  p.has_remover = true;
  return p;
}

}  // namespace ECS

void Entity::destroy() const {
  for (ECS::BasePool* p : world->pools()) {
    if (p->count == 0 || p->singleton()) continue;
    if (p->has(id)) p->remove_entity(id);
  }
}

void Entity::inspect(std::string& out) const {
  out += "Entity{";
  out += std::to_string(id);
  out += "}[";
  for (const ECS::BasePool* p : world->pools()) {
    if (p->singleton()) continue;
    if (p->has(id)) {
      out += p->name();
      out += ",";
    }
  }
  out += "]";
}

std::string Entity::inspect() const {
  std::string out;
  inspect(out);
  return out;
}

Entity Entity::set(const ECS::AnyComponent& value) const {
  std::visit([this](const auto& v) { world->pool<std::decay_t<decltype(v)>>().set(id, v); }, value.value);
  return *this;
}
