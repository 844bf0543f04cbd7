#include "physics/collisions.h"

#include "engine/engine.h"

namespace {

// Polls one body for contacts with bodies of `other_material` and turns each
// one the table wants into an event entity.
void poll_body(ECS::World& world, Entity polled, int32_t body, const MaterialPair& pair, const ContactRule& rule) {
  const ECS::Pool<PhysicsBodyRemoveRequest>& removals = world.pool<PhysicsBodyRemoveRequest>();
  Collision record;
  record.entity_a = polled;
  uint8_t flag = 0;
  while (true) {
    const int64_t other_id =
        GetCollisions(body, pair.material_b, &flag, &record.value0, &record.value1, &record.normal_x,
                      &record.normal_y, &record.magnitude, &record.value5, &record.value6);
    // -1 ends the walk; no user value of ours is negative.
    if (other_id < 0) return;
    if (rule.only_flagged && (flag & 1) == 0) continue;
    const Entity other{static_cast<uint64_t>(other_id), &world};
    const PhysicsBodyComponent other_body = other.get<PhysicsBodyComponent>();
    if (other_body.material != pair.material_b || removals.has(other.id)) continue;
    record.entity_b = other;
    record.flag = (flag & 1) != 0;
    world.new_entity().set(ECS::make_collision_event(rule.event, record));
  }
}

}  // namespace

void ProcessCollisionsSystem::execute() {
  ECS::World& w = *world;
  const PhysicsCollisionMaps maps = w.get_singleton<PhysicsCollisionMaps>();
  if (!maps.pairs) return;
  const ECS::Pool<PhysicsBodyComponent>& bodies = w.pool<PhysicsBodyComponent>();
  const ECS::Pool<PhysicsBodyRemoveRequest>& removals = w.pool<PhysicsBodyRemoveRequest>();
  for (const auto& [pair, rule] : maps.contacts()) {
    // Events go to other pools, so the body pool stays as it is during the walk.
    const int32_t count = bodies.count;
    for (int32_t slot = 0; slot < count; ++slot) {
      const PhysicsBodyComponent& b = bodies.data[static_cast<size_t>(slot)];
      const uint64_t id = bodies.entities[static_cast<size_t>(slot)];
      if (b.material != pair.material_a || removals.has(id)) continue;
      poll_body(w, Entity{id, &w}, b.body, pair, rule);
    }
  }
}
