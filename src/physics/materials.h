/*
 * Declares the system whose init sets up materials and contact rules and stores the contact maps
 * in the world.
 */
#pragma once
// Physics materials and the contact table.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class InitMaterialsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "InitMaterialsSystem"; }
  void init() override;
  void execute() override;
};
