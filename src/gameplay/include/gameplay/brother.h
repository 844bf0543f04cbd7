#pragma once
// The brother: waits at the exit of the third level, follows the player and
// fetches loot on the later ones.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

class BrotherAISystem final : public ECS::SystemOf<BrotherAISystem> {
 public:
  using ECS::SystemOf<BrotherAISystem>::SystemOf;
  std::string_view class_name() const override { return "BrotherAISystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<BrotherAI, PhysicsBodyComponent, PhysicsPositionComponent>();
  }
  void process(Entity e) override;
  // Marks the nearest loot within reach of both the brother at `brother` and the
  // player at `player`, if there is one.
  void find_target(const PhysicsPositionComponent& brother, const PhysicsPositionComponent& player);
};

class ProcessBrotherTouch final : public ECS::SystemOf<ProcessBrotherTouch> {
 public:
  using ECS::SystemOf<ProcessBrotherTouch>::SystemOf;
  std::string_view class_name() const override { return "ProcessBrotherTouch"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<BrotherTouch>();
  }
  void process(Entity e) override;
};
