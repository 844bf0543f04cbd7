#pragma once
// Jumping.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class JumpPlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "JumpPlayerSystem"; }
  void process(Entity e) override;
};

class ResetJumpPlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ResetJumpPlayerSystem"; }
  void process(Entity e) override;
};
