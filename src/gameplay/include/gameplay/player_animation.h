#pragma once
// Player animation and facing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class AnimatePlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "AnimatePlayerSystem"; }
  void process(Entity e) override;
};

class ApplyPlayerAnimationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyPlayerAnimationSystem"; }
  void process(Entity e) override;
};

class RenderTurnedPlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RenderTurnedPlayerSystem"; }
  void process(Entity e) override;
};
