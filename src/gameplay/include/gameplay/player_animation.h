#pragma once
// Player animation and facing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class AnimatePlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "AnimatePlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CheckStand, PlayerSpeed, PlayerAnimation>();
  }
  void process(Entity e) override;
};

class ApplyPlayerAnimationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyPlayerAnimationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerAnimation, RenderTile>();
  }
  void process(Entity e) override;
};

class RenderTurnedPlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RenderTurnedPlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<LookDirection, RenderScale>();
  }
  void process(Entity e) override;
};
