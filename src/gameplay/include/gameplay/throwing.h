/*
 * Turns throw requests into flying projectiles, counts down the pause before the next throw and
 * marks enemies touched by a flower as dying, each system picking its entities by the components
 * they carry.
 */
#pragma once
// Throwing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ThrowingSystem final : public ECS::SystemOf<ThrowingSystem> {
 public:
  using ECS::SystemOf<ThrowingSystem>::SystemOf;
  std::string_view class_name() const override { return "ThrowingSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    // Excluding ThrowDelay enforces the pause between throws: process puts that component on the
    // thrower, who is then passed over until ReloadingSystem removes it.
    return ECS::Filter(over).all_of<ShouldThrow, RenderPosition>().exclude<ThrowDelay>();
  }
  void process(Entity e) override;
};

class ReloadingSystem final : public ECS::SystemOf<ReloadingSystem> {
 public:
  using ECS::SystemOf<ReloadingSystem>::SystemOf;
  std::string_view class_name() const override { return "ReloadingSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override { return ECS::Filter(over).all_of<ThrowDelay>(); }
  void process(Entity e) override;
};

class HitMonsters final : public ECS::SystemOf<HitMonsters> {
 public:
  using ECS::SystemOf<HitMonsters>::SystemOf;
  std::string_view class_name() const override { return "HitMonsters"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<EnemyHitByFlower>();
  }
  void process(Entity e) override;
};
