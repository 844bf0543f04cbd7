#pragma once
// Engine contacts to collision events: once per frame, every reported material
// pair of the PhysicsCollisionMaps table is polled body by body, and each
// contact becomes a fresh entity that holds exactly one event.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ProcessCollisionsSystem final : public ECS::SystemOf<ProcessCollisionsSystem> {
 public:
  using ECS::SystemOf<ProcessCollisionsSystem>::SystemOf;
  std::string_view class_name() const override { return "ProcessCollisionsSystem"; }
  void execute() override;

 private:
  // Scratch of one step, kept only so that a frame allocates nothing: the
  // pollable body slots in slot order, then grouped by material, each group in slot order.
  std::vector<int32_t> pollable_slots_;
  std::vector<int32_t> slots_by_material_;
  std::vector<int32_t> group_start_;
};
