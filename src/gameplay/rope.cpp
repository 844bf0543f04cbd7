#include "gameplay/rope.h"

#include <algorithm>
#include <cmath>

#include "ecs/checked.h"
#include "game/config.h"
#include "game/globals.h"

void ProcessGrappling::process(Entity) {}

void RenderRopeSystem::process(Entity) {}

void ProcessRopeForce::process(Entity) {}

int32_t distance_from_player_in_tiles(Entity rope) {
  const auto p = player().get_if<PhysicsPositionComponent>();
  const auto r = rope.get_if<PhysicsPositionComponent>();
  if (!p || !r) return 0;
  // A hook whose body has not been read back yet still stands at the origin.
  if (r->x == 0 && r->y == 0) return 0;
  const double d = std::hypot(p->x - r->x, p->y - r->y) / game_config().tile_size;
  return checked::to<int32_t>(d);
}

void cancel_rope(Entity rope) {
  const int32_t paid_out = distance_from_player_in_tiles(rope);
  const int32_t owned = rope.get<Inventory>().rope;
  rope.world->singleton_pointer<Inventory>()->rope = std::max(0, checked::sub(owned, paid_out));
  if (rope.has<PhysicsBodyComponent>())
    rope.set(PhysicsBodyRemoveRequest{.destroy_entity = true});
  else
    rope.destroy();
}
