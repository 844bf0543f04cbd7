#pragma once
// Physics state to drawing: the Float64 body coordinates of
// PhysicsPositionComponent become the Float32 RenderPosition and
// RenderRotation, where the entity holds them.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

class SyncPositionWithPhysicsSystem final : public ECS::SystemOf<SyncPositionWithPhysicsSystem> {
 public:
  using ECS::SystemOf<SyncPositionWithPhysicsSystem>::SystemOf;
  std::string_view class_name() const override { return "SyncPositionWithPhysicsSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsPositionComponent>().any_of<RenderPosition, RenderRotation>();
  }
  void process(Entity e) override;
};
