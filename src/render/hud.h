/*
 * Declares two systems that work per entity: one runs the damage tint and its timer, the other
 * draws the HP bar.
 */
#pragma once
// Damage flash and HP bar.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ShowDamageSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShowDamageSystem"; }
  void process(Entity e) override;
};

class ShowHPBarSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShowHPBarSystem"; }
  void process(Entity e) override;
};
