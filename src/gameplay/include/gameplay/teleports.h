#pragma once
// Teleports.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class StartTeleportSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "StartTeleportSystem"; }
  void process(Entity e) override;
};

class ProcessTeleportationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessTeleportationSystem"; }
  void process(Entity e) override;
};

class RemoveAfterTeleportSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RemoveAfterTeleportSystem"; }
  void process(Entity e) override;
};
