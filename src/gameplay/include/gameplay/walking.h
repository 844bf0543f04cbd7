/*
 * Carries move and jump input to the entities that receive it, turns them to face the way they
 * move and pushes or brakes their physics bodies.
 */
#pragma once
// Player input and walking.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ReactPlayerSystem final : public ECS::SystemOf<ReactPlayerSystem> {
 public:
  using ECS::SystemOf<ReactPlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "ReactPlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<ReceiveMoveEvents>();
  }
  void init() override;
  void process(Entity e) override;

  // Finds the entity that input is read from; empty until init has run, and process throws if it
  // is called before that.
  std::optional<ECS::Filter> input_events;
};

class TurnPlayerSystem final : public ECS::SystemOf<TurnPlayerSystem> {
 public:
  using ECS::SystemOf<TurnPlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "TurnPlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<MovePlayerEvent, LookDirection>();
  }
  void process(Entity e) override;
};

class MovePlayerSystem final : public ECS::SystemOf<MovePlayerSystem> {
 public:
  using ECS::SystemOf<MovePlayerSystem>::SystemOf;
  std::string_view class_name() const override { return "MovePlayerSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    // MovePlayerEvent is not required here, because process must also run without input in order
    // to brake the player.
    return ECS::Filter(over).all_of<PhysicsBodyComponent, PlayerSpeed>();
  }
  void process(Entity e) override;
};
