#include "gameplay/rope.h"

#include <cmath>
#include <optional>
#include <vector>

#include "ecs/checked.h"
#include "engine/engine.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/player.h"
#include "gameplay/items.h"

namespace {

constexpr int32_t kRopeLayer = 2;
constexpr uint32_t kSolid = 0xFFFFFFFFu;
constexpr uint32_t kRopeCore = 0x808000FFu;
constexpr uint32_t kRopeEdge = 0xFFFF00FFu;

void rope_line(double ax, double ay, double px, double py, uint32_t colour) {
  Line(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(px), static_cast<float>(py), colour, colour);
}

}  // namespace

namespace {

// A hook or anchor whose removal with its body is already asked for: taken back, or
// turned into an anchor. It goes in the next frame and is no longer part of the rope out.
bool going(Entity e) {
  const std::optional<PhysicsBodyRemoveRequest> r = e.get_if<PhysicsBodyRemoveRequest>();
  return r && r->destroy_entity;
}

}  // namespace

void cancel_rope(Entity rope) {
  ECS::World& world = *rope.world;
  // Every entity of the rope out: in the frame the hook catches, the new anchor beside
  // the hook, which stands at the same place. Both go, and the rope is paid once.
  const ECS::Pool<RopeUser>& users = world.pool<RopeUser>();
  std::vector<Entity> out;
  for (int32_t s = 0; s < users.count; ++s) {
    const Entity e{users.entities[static_cast<size_t>(s)], &world};
    if (!going(e)) out.push_back(e);
  }
  if (out.empty()) return;  // taken back already in this frame, and paid then
  const Entity measured = going(rope) ? out.front() : rope;
  const int32_t paid_out = distance_from_player_in_tiles(measured);
  inventory::add(world.created_singleton<Inventory>(), static_cast<int32_t>(LootKind::Rope),
                 checked::sub(0, paid_out));
  for (const Entity e : out) {
    if (e.has<PhysicsBodyComponent>())
      e.set<PhysicsBodyRemoveRequest>({true});
    else
      e.destroy();
  }
}

void ProcessGrappling::process(Entity v) {
  const Entity hook{v.get<HookCatchWall>().entity_a.id, world};
  // A hook already taken back leaves nothing to anchor.
  const std::optional<PhysicsPositionComponent> at = hook.get_if<PhysicsPositionComponent>();
  if (!at) return;
  const Entity anchor = world->new_entity();
  anchor.add<PhysicsPositionComponent>(*at);
  anchor.add<PartOfLevel>();
  anchor.add<RopeUser>();
  anchor.add<RopeGrapple>();
  hook.set<PhysicsBodyRemoveRequest>({true});
}

void RenderRopeSystem::process(Entity r) {
  const PhysicsPositionComponent a = r.get<PhysicsPositionComponent>();
  // Not drawn before the hook's body has been read back once.
  if (a.x == 0.0 && a.y == 0.0) return;
  const std::optional<PhysicsPositionComponent> p = gameplay::find_player_position(*world);
  if (!p) return;
  SetLayer(kRopeLayer);
  LineSettings(5.0f, kSolid, 1.0f);
  rope_line(a.x, a.y, p->x, p->y, kRopeCore);
  rope_line(a.x - 1.0, a.y, p->x - 1.0, p->y, kRopeEdge);
  rope_line(a.x + 1.0, a.y, p->x + 1.0, p->y, kRopeEdge);
  rope_line(a.x, a.y - 1.0, p->x, p->y - 1.0, kRopeEdge);
  rope_line(a.x, a.y + 1.0, p->x, p->y + 1.0, kRopeEdge);
  LineSettings(1.0f, kSolid, 1.0f);
}

void ProcessRopeForce::process(Entity anchor) {
  const PhysicsPositionComponent a = anchor.get<PhysicsPositionComponent>();
  const std::optional<PhysicsPositionComponent> p = gameplay::find_player_position(*world);
  if (!p) return;
  const double dx = a.x - p->x;
  const double dy = a.y - p->y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // At the anchor itself there is no direction to pull in.
  if (d == 0.0) return;
  const double k = game_config().rope_base_force / d;
  const PhysicsApplyForceRequest pull{k * dx, k * dy, 0.0, 0.0, 0.0};
  const Entity pl{player().id, world};
  ECS::Pool<PhysicsApplyForceRequest>& forces = world->pool<PhysicsApplyForceRequest>();
  // The pull takes the place of the player's last force of this frame.
  if (forces.has(pl.id))
    forces.update(pl.id, pull);
  else
    pl.add<PhysicsApplyForceRequest>(pull);
}
