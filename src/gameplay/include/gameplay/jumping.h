/*
 * Declares two jump systems whose filters split on JumpPlayerEvent, so an entity matches at most
 * one of them at a time.
 */
#pragma once
// Jumping.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

// Standing is not required once a JumpPlayerAccumulator exists, so an airborne entity can still
// match; with neither component the event alone does not select it.
class JumpPlayerSystem final : public ECS::SystemOf<JumpPlayerSystem> {
 public:
  using ECS::SystemOf<JumpPlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "JumpPlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<JumpPlayerEvent, PhysicsBodyComponent>()
        .any_of<JumpPlayerAccumulator, IsStanding>();
  }
  void process(Entity e) override;
};

class ResetJumpPlayerSystem final : public ECS::SystemOf<ResetJumpPlayerSystem> {
 public:
  using ECS::SystemOf<ResetJumpPlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "ResetJumpPlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<JumpPlayerAccumulator>().exclude<JumpPlayerEvent>();
  }
  void process(Entity e) override;
};
