#pragma once
// Damage, health and death.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ApplyPressureDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyPressureDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<UnderPressure, Health>();
  }
  void process(Entity e) override;
};

class ApplyMonsterDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyMonsterDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerHitByEnemyEvent>();
  }
  void process(Entity e) override;
};

class ApplySpikesDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplySpikesDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerOnSpikesEvent>();
  }
  void process(Entity e) override;
};

class ApplyAllDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyAllDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<Damage, Health>();
  }
  void process(Entity e) override;
};

class ResetLevelOnDeath : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ResetLevelOnDeath"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<Health, TrackingCamera>();
  }
  void process(Entity e) override;
};
