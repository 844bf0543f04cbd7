/*
 * Moves travellers through portals in stages marked by components. A portal touch adds
 * IsTeleporting and, if there is a body, saves its material and asks for its removal; the flight
 * then moves the position frame by frame toward the target. On arrival AfterTeleport takes the
 * place of IsTeleporting and a new body is requested from the saved material. AfterTeleport blocks
 * further portals until the traveller has left the landing point. A final portal starts no flight
 * but may request the next level.
 */
#include "gameplay/teleports.h"

#include <cmath>
#include <optional>

#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/player.h"
#include "story/modal.h"

namespace {

// Drawn while flying through a portal.
constexpr uint32_t kFlightColour = 0u;
// A step this small on both axes means the target was reached in the frame before.
constexpr double kArrived = 0.000001;

// One frame's move on one axis: the rest of the way, at most `s` either way.
double limited_step(double d, double s) {
  // With s = 3, a distance of 10 gives 3, -10 gives -3 and 2 gives 2, so the target is never
  // overshot.
  if (s < d) return s;
  if (-s > d) return -s;
  return d;
}

// The level's exit: levels up to 3 end at once; later ones only with the brother near.
void reach_final_portal(ECS::World& world, Entity event, Entity traveller) {
  const std::optional<Entity> found = gameplay::find_player(world);
  if (!found || traveller != *found) return;
  const Entity p = *found;
  if (world.get_singleton<GameLevel>().level <= 3) {
    event.set<NextLevel>();
    return;
  }
  const std::optional<PhysicsPositionComponent> at = p.get_if<PhysicsPositionComponent>();
  // Without a position the distance to the brother cannot be measured, so the portal answers as if
  // he were too far away.
  if (!at) {
    show_modal(Modal::WaitForBrother);
    return;
  }
  const PhysicsPositionComponent b = Entity{brother().id, &world}.get<PhysicsPositionComponent>();
  const double dx = b.x - at->x;
  const double dy = b.y - at->y;
  if (std::sqrt(dx * dx + dy * dy) < game_config().brother_range)
    event.set<NextLevel>();
  else
    show_modal(Modal::WaitForBrother);
}

}  // namespace

void StartTeleportSystem::process(Entity e) {
  const JumpToPortal record = e.get<JumpToPortal>();
  const Entity traveller{record.entity_a.id, world};
  const Entity portal{record.entity_b.id, world};
  // Skeletons touch portals too, and stop here.
  if (!traveller.has<Teleportable>()) return;
  // Without the AfterTeleport test, a traveller landing on another portal could be sent off again
  // at once.
  if (traveller.has<IsTeleporting>() || traveller.has<AfterTeleport>()) return;
  if (portal.has<FinalPortal>()) {
    reach_final_portal(*world, e, traveller);
    return;
  }
  const Teleport teleport = portal.get<Teleport>();
  if (teleport.one_sided && !traveller.has<OneSideTeleportable>()) return;
  if (const auto body = traveller.get_if<PhysicsBodyComponent>()) {
    traveller.add<SavedPhysicsMaterial>({body->material});
    traveller.add<PhysicsBodyRemoveRequest>({false});
  }
  traveller.add<IsTeleporting>({teleport.target_x, teleport.target_y});
  if (traveller.has<RenderColor>()) traveller.set<RenderColor>({kFlightColour});
}

void ProcessTeleportationSystem::process(Entity t) {
  const IsTeleporting flight = t.get<IsTeleporting>();
  const PhysicsPositionComponent pos = t.get<PhysicsPositionComponent>();
  // Turns a speed per second into a step for one of 60 frames; a speed of 600 would give 10.
  const double s = game_config().teleport_speed / 60.0;
  // The axes are limited separately, so with unequal distances the flight goes diagonally first
  // and then straight along the longer axis.
  const double step_x = limited_step(flight.target_x - pos.x, s);
  const double step_y = limited_step(flight.target_y - pos.y, s);
  PhysicsPositionComponent moved = pos;
  moved.x = pos.x + step_x;
  moved.y = pos.y + step_y;
  moved.vx = 0.0;
  moved.vy = 0.0;
  moved.v6 = 0.0;
  t.set<PhysicsPositionComponent>(moved);
  // Tests the step just made, not the distance left: with 5 to go and s = 3 the steps are 3, 2 and
  // 0, and the landing happens on the 0.
  if (!(std::abs(step_x) < kArrived && std::abs(step_y) < kArrived)) return;

  t.add<AfterTeleport>({flight.target_x, flight.target_y});
  t.remove<IsTeleporting>();
  if (t.has<RenderColor>()) t.set<RenderColor>({colour::kUntinted});
  if (const auto saved = t.get_if<SavedPhysicsMaterial>()) {
    t.add<PhysicsBodyAddRequest>({saved->material, flight.target_x, flight.target_y});
    t.remove<SavedPhysicsMaterial>();
  }
}

void RemoveAfterTeleportSystem::process(Entity a) {
  const AfterTeleport landed = a.get<AfterTeleport>();
  const RenderPosition at = a.get<RenderPosition>();
  const double tile = static_cast<double>(game_config().tile_size);
  // More than one tile on either axis is enough, measured from the drawn position and not the
  // physics one.
  if (std::abs(landed.x - static_cast<double>(at.x)) > tile || std::abs(landed.y - static_cast<double>(at.y)) > tile)
    a.remove<AfterTeleport>();
}
