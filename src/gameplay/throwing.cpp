/*
 * Carries out throws and their results. A request on the thrower becomes a new entity with a body
 * request and a launch velocity, and the thrower gets a delay that ReloadingSystem counts down. A
 * flower also gets a sprite and a tick from which it may be loot, while a hook is marked as
 * RopeUser. When a flower touches an enemy, the enemy starts dying and the flower is asked to go.
 */
#include "gameplay/throwing.h"

#include <cmath>
#include <utility>

#include "ecs/checked.h"
#include "engine/engine_ids.h"
#include "game/globals.h"
#include "gameplay/items.h"
#include "physics/materials.h"
#include "story/modal.h"

namespace {

// A thrown flower may be picked up again one second after the throw.
constexpr int32_t kFlowerLootDelay = 60;

// Velocity of `speed` from (x0, y0) toward (tx, ty); none when the target is the start,
// which gives no direction.
std::pair<double, double> launch_velocity(double x0, double y0, double tx, double ty, double speed) {
  const double dx = tx - x0;
  const double dy = ty - y0;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0) return {0.0, 0.0};
  // Dividing by the distance leaves only the direction: an offset of (3, 4) has length 5, so speed
  // 10 gives (6, 8).
  return {dx / d * speed, dy / d * speed};
}

}  // namespace

void ThrowingSystem::process(Entity thrower) {
  const RenderPosition from = thrower.get<RenderPosition>();
  const ShouldThrow request = thrower.get<ShouldThrow>();
  thrower.set<ThrowDelay>({request.delay});

  const Entity p = world->new_entity();
  p.add<PartOfLevel>();
  // From here on the rope counts as in use, which stops RopeThrowingSystem from asking for a
  // second hook.
  if (request.material == material::hook) p.add<RopeUser>();
  if (request.material == material::flower) {
    p.add<RenderPosition>({0.0f, 0.0f});
    p.add<RenderRotation>({0.0f});
    p.add<RenderSprite>({SpriteHandle{item_sprite(static_cast<int32_t>(LootKind::Flower))}, 0.0f, 0.0f});
    const int32_t tick = world->get_singleton<GameState>().tick;
    // A flower thrown at tick 100 becomes loot at tick 160.
    p.add<WillBeLootable>({static_cast<int32_t>(LootKind::Flower), checked::add(tick, kFlowerLootDelay)});
  }
  const double x0 = static_cast<double>(from.x);
  const double y0 = static_cast<double>(from.y);
  p.add<PhysicsBodyAddRequest>({request.material, x0, y0});
  p.add<PhysicsPositionComponent>({});
  const auto [vx, vy] = launch_velocity(x0, y0, request.target_x, request.target_y, request.speed);
  PhysicsPositionRequest launch;
  launch.mode = coords_mode::kAddVelocity;
  launch.vx = vx;
  launch.vy = vy;
  p.add<PhysicsPositionRequest>(launch);
}

void ReloadingSystem::process(Entity e) {
  ThrowDelay& delay = *e.get_pointer<ThrowDelay>();
  delay.ticks = checked::sub(delay.ticks, 1);
  // The component goes in the same run that reaches 0, so a delay of 1 ends at the next countdown;
  // delay must not be used after this.
  if (delay.ticks <= 0) e.remove<ThrowDelay>();
}

void HitMonsters::process(Entity v) {
  const EnemyHitByFlower record = v.get<EnemyHitByFlower>();
  const Entity enemy{record.entity_a.id, world};
  const Entity flower{record.entity_b.id, world};
  // An enemy already dying or dead is left alone, so the modal is shown once for it and the flower
  // is not removed by this hit.
  if (enemy.has<EnemyDying>() || enemy.has<EnemyDead>()) return;
  show_modal(Modal::KilledMonster);
  enemy.add<EnemyDying>();
  // One flower touching two enemies in a frame is removed once.
  if (!flower.has<PhysicsBodyRemoveRequest>()) flower.add<PhysicsBodyRemoveRequest>({true});
}
