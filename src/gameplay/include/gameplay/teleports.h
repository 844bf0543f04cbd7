#pragma once
// Teleports.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class StartTeleportSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "StartTeleportSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<JumpToPortal>();
  }
  void process(Entity e) override;
};

class ProcessTeleportationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessTeleportationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<IsTeleporting>();
  }
  void process(Entity e) override;
};

class RemoveAfterTeleportSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RemoveAfterTeleportSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<AfterTeleport, RenderPosition>();
  }
  void process(Entity e) override;
};
