/*
 * Declares the systems for the player's animation and for facing. The first two share
 * PlayerAnimation, while the third depends on LookDirection and RenderScale instead.
 */
#pragma once
// Player animation and facing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

// PlayerSpeed is set by CalculatePlayerSpeed, so an entity that has not yet been given one is
// skipped here.
class AnimatePlayerSystem final : public ECS::SystemOf<AnimatePlayerSystem> {
 public:
  using ECS::SystemOf<AnimatePlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "AnimatePlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CheckStand, PlayerSpeed, PlayerAnimation>();
  }
  void process(Entity e) override;
};

class ApplyPlayerAnimationSystem final : public ECS::SystemOf<ApplyPlayerAnimationSystem> {
 public:
  using ECS::SystemOf<ApplyPlayerAnimationSystem>::SystemOf;
  std::string_view class_name() const override { return "ApplyPlayerAnimationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerAnimation, RenderTile>();
  }
  void process(Entity e) override;
};

// The filter asks for no player component: an enemy or the brother, who also get a LookDirection,
// match as soon as they have a RenderScale.
class RenderTurnedPlayerSystem final : public ECS::SystemOf<RenderTurnedPlayerSystem> {
 public:
  using ECS::SystemOf<RenderTurnedPlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "RenderTurnedPlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<LookDirection, RenderScale>();
  }
  void process(Entity e) override;
};
