#include "game/player.h"

#include <cmath>

#include "ecs/checked.h"
#include "game/config.h"
#include "game/globals.h"

namespace gameplay {

std::optional<Entity> find_player(ECS::World& world) {
  const std::vector<Entity>& list = player_list();
  if (list.empty()) return std::nullopt;
  const Entity first{list.front().id, &world};
  // Entity ids are never reused, so a destroyed entity is one that holds nothing at all.
  if (!world.holds_anything(first.id)) return std::nullopt;
  return first;
}

std::optional<PhysicsPositionComponent> find_player_position(ECS::World& world) {
  const std::optional<Entity> p = find_player(world);
  return p ? p->get_if<PhysicsPositionComponent>() : std::nullopt;
}

}  // namespace gameplay

int32_t distance_from_player_in_tiles(Entity rope) {
  const std::optional<PhysicsPositionComponent> p = gameplay::find_player_position(*rope.world);
  if (!p) return 0;
  const std::optional<PhysicsPositionComponent> r = rope.get_if<PhysicsPositionComponent>();
  if (!r) return 0;
  // A hook whose body has not been read back yet.
  if (r->x == 0.0 && r->y == 0.0) return 0;
  const double dx = p->x - r->x;
  const double dy = p->y - r->y;
  return checked::to<int32_t>(std::sqrt(dx * dx + dy * dy) / static_cast<double>(game_config().tile_size));
}
