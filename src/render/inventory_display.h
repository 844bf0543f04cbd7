/*
 * Declares the system that creates the player's inventory in init and draws it in execute.
 */
#pragma once
// Inventory display.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ShowInventory : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShowInventory"; }
  void init() override;
  void execute() override;
};
