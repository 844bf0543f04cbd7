#pragma once
// Floors, standing and moving platforms.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ProcessMovingFloorSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessMovingFloorSystem"; }
  void process(Entity e) override;
};

class CalculatePlayerSpeed : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "CalculatePlayerSpeed"; }
  void process(Entity e) override;
};

class LandFloorSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "LandFloorSystem"; }
  void process(Entity e) override;
};

class FromFloorSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "FromFloorSystem"; }
  void process(Entity e) override;
};

class MovingPlatformsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "MovingPlatformsSystem"; }
  void process(Entity e) override;
};
