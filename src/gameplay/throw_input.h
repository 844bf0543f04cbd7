/*
 * Declares the systems that read the mouse buttons once per execute, rather than per entity, to
 * request a flower or rope throw or to take the rope back.
 */
#pragma once
// Mouse input for throwing flowers and the rope.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class FlowerThrowingSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "FlowerThrowingSystem"; }
  void execute() override;
};

class RopeThrowingSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RopeThrowingSystem"; }
  void execute() override;
};

// Shares the right button with RopeThrowingSystem: that one acts only while no RopeUser entity
// exists, this one only while one does.
class CancelRopeSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "CancelRopeSystem"; }
  void execute() override;
};
