#pragma once
// Throwing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ThrowingSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ThrowingSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<ShouldThrow, RenderPosition>().exclude<ThrowDelay>();
  }
  void process(Entity e) override;
};

class ReloadingSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ReloadingSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override { return ECS::Filter(over).all_of<ThrowDelay>(); }
  void process(Entity e) override;
};

class HitMonsters : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "HitMonsters"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<EnemyHitByFlower>();
  }
  void process(Entity e) override;
};
