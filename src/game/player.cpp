#include "game/player.h"

#include "game/globals.h"

namespace gameplay {

namespace {

// Entity ids are never reused, so a destroyed entity is one that holds nothing at all.
bool holds_anything(ECS::World& world, uint64_t id) {
  for (const ECS::BasePool* pool : world.pools())
    if (!pool->singleton() && pool->has(id)) return true;
  return false;
}

}  // namespace

std::optional<Entity> find_player(ECS::World& world) {
  const std::vector<Entity>& list = player_list();
  if (list.empty()) return std::nullopt;
  const Entity first{list.front().id, &world};
  if (!holds_anything(world, first.id)) return std::nullopt;
  return first;
}

std::optional<PhysicsPositionComponent> find_player_position(ECS::World& world) {
  const std::optional<Entity> p = find_player(world);
  return p ? p->get_if<PhysicsPositionComponent>() : std::nullopt;
}

}  // namespace gameplay
