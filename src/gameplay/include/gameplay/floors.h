#pragma once
// Floors, standing and moving platforms.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ProcessMovingFloorSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessMovingFloorSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerOnMovingFloorEvent>();
  }
  void process(Entity e) override;
};

class CalculatePlayerSpeed : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "CalculatePlayerSpeed"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CheckStand, PhysicsPositionComponent>();
  }
  void process(Entity e) override;
};

class LandFloorSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "LandFloorSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerOnFloorEvent>();
  }
  void process(Entity e) override;
};

class FromFloorSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "FromFloorSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CheckStand, IsStanding, PlayerSpeed>();
  }
  void process(Entity e) override;
};

class MovingPlatformsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "MovingPlatformsSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<IsMovingPlatform>();
  }
  void process(Entity e) override;
};
