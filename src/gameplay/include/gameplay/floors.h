/*
 * Works out whether the player stands, from floor contacts and speed relative to the floor.
 * ProcessMovingFloorSystem feeds the others: its event copy goes to LandFloorSystem and its
 * RelativeSpeed to CalculatePlayerSpeed. FromFloorSystem then needs both results, as it may
 * withdraw the IsStanding that a contact granted. MovingPlatformsSystem is separate and turns
 * platforms at their bounds.
 */
#pragma once
// Floors, standing and moving platforms.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ProcessMovingFloorSystem final : public ECS::SystemOf<ProcessMovingFloorSystem> {
 public:
  using ECS::SystemOf<ProcessMovingFloorSystem>::SystemOf;
  std::string_view class_name() const override { return "ProcessMovingFloorSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerOnMovingFloorEvent>();
  }
  void process(Entity e) override;
};

// Riding a platform at its own speed counts as rest: 30 plus a relative -30 gives 0.
class CalculatePlayerSpeed final : public ECS::SystemOf<CalculatePlayerSpeed> {
 public:
  using ECS::SystemOf<CalculatePlayerSpeed>::SystemOf;
  std::string_view class_name() const override { return "CalculatePlayerSpeed"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CheckStand, PhysicsPositionComponent>();
  }
  void process(Entity e) override;
};

// The squeeze test comes before the normal test, so a wall or ceiling contact can set
// UnderPressure too.
class LandFloorSystem final : public ECS::SystemOf<LandFloorSystem> {
 public:
  using ECS::SystemOf<LandFloorSystem>::SystemOf;
  std::string_view class_name() const override { return "LandFloorSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerOnFloorEvent>();
  }
  void process(Entity e) override;
};

// The limit is two sixtieths of gravity: with gravity 600, a vertical speed above 20 either way
// ends the stand.
class FromFloorSystem final : public ECS::SystemOf<FromFloorSystem> {
 public:
  using ECS::SystemOf<FromFloorSystem>::SystemOf;
  std::string_view class_name() const override { return "FromFloorSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CheckStand, IsStanding, PlayerSpeed>();
  }
  void process(Entity e) override;
};

class MovingPlatformsSystem final : public ECS::SystemOf<MovingPlatformsSystem> {
 public:
  using ECS::SystemOf<MovingPlatformsSystem>::SystemOf;
  std::string_view class_name() const override { return "MovingPlatformsSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<IsMovingPlatform>();
  }
  void process(Entity e) override;
};
