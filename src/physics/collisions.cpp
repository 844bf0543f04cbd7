#include "physics/collisions.h"

#include <algorithm>
#include <array>

#include "engine/engine.h"

namespace {

// Material numbers that get a group of their own; the game's are 0 to 12.
constexpr int32_t kGrouped = 32;

bool grouped(int32_t material) { return material >= 0 && material < kGrouped; }

// Polls one body for contacts with bodies of the pair's second material and
// turns each one the table wants into an event entity.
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
    set_any(world.new_entity(), make_collision_event(rule.event, record));
  }
}

}  // namespace

void ProcessCollisionsSystem::execute() {
  ECS::World& w = *world;
  const PhysicsCollisionMaps maps = w.get_singleton<PhysicsCollisionMaps>();
  if (!maps.pairs) return;
  const ECS::Pool<PhysicsBodyComponent>& bodies = w.pool<PhysicsBodyComponent>();
  const ECS::Pool<PhysicsBodyRemoveRequest>& removals = w.pool<PhysicsBodyRemoveRequest>();
  // Neither pool changes during the step (events go to pools of their own), so
  // the bodies that may be polled are sorted out once, by material, keeping
  // slot order: the walk per table entry then visits only its own material.
  // Only the materials the table polls are sorted out: the ground's many bodies are
  // never polled themselves (the table enters each pair smaller material first).
  uint32_t polled = 0;  // bit m: material m is polled
  for (const auto& [pair, rule] : maps.contacts())
    if (grouped(pair.material_a)) polled |= uint32_t{1} << pair.material_a;
  const int32_t count = bodies.count;
  auto pollable = [&](int32_t slot) { return !removals.has(bodies.entities[static_cast<size_t>(slot)]); };
  // One pass over all bodies (the level's thousands of tiles) picks the few polled ones;
  // the grouping then runs over those alone.
  pollable_slots_.clear();
  for (int32_t s = 0; s < count; ++s) {
    const int32_t m = bodies.data[static_cast<size_t>(s)].material;
    if (grouped(m) && ((polled >> m) & 1) != 0 && pollable(s)) pollable_slots_.push_back(s);
  }
  auto material_of = [&](int32_t slot) { return static_cast<size_t>(bodies.data[static_cast<size_t>(slot)].material); };
  group_start_.assign(kGrouped + 1, 0);
  for (int32_t s : pollable_slots_) ++group_start_[material_of(s) + 1];
  for (int32_t m = 0; m < kGrouped; ++m) group_start_[m + 1] += group_start_[m];
  slots_by_material_.resize(pollable_slots_.size());
  std::array<int32_t, kGrouped> fill;
  std::copy(group_start_.begin(), group_start_.begin() + kGrouped, fill.begin());
  for (int32_t s : pollable_slots_) slots_by_material_[static_cast<size_t>(fill[material_of(s)]++)] = s;

  auto poll_slot = [&](int32_t s, const MaterialPair& pair, const ContactRule& rule) {
    const uint64_t id = bodies.entities[static_cast<size_t>(s)];
    poll_body(w, Entity{id, &w}, bodies.data[static_cast<size_t>(s)].body, pair, rule);
  };
  for (const auto& [pair, rule] : maps.contacts()) {
    if (grouped(pair.material_a)) {
      const size_t m = static_cast<size_t>(pair.material_a);
      for (int32_t k = group_start_[m]; k < group_start_[m + 1]; ++k)
        poll_slot(slots_by_material_[static_cast<size_t>(k)], pair, rule);
    } else {
      for (int32_t s = 0; s < count; ++s)
        if (bodies.data[static_cast<size_t>(s)].material == pair.material_a && pollable(s)) poll_slot(s, pair, rule);
    }
  }
}
