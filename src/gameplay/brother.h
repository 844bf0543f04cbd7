/*
 * Declares two systems that work on one entity at a time: one steers the brother, the other can
 * tag an entity for the next level.
 */
#pragma once
// The brother.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class BrotherAISystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "BrotherAISystem"; }
  void process(Entity e) override;
};

class ProcessBrotherTouch : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessBrotherTouch"; }
  void process(Entity e) override;
};
