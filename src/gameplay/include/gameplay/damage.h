/*
 * Turns pressure and contacts into Damage, subtracts that from Health and requests a level restart
 * when health falls below zero. The three sources also record a DeathCause, so the last one to run
 * decides it. For a hit to count in the same pass, the sources must run before ApplyAllDamage, and
 * ResetLevelOnDeath after it.
 */
#pragma once
// Damage, health and death.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

// Deals a sixtieth of pressure_damage per pass: a setting of 30 takes 0.5 each time.
class ApplyPressureDamage final : public ECS::SystemOf<ApplyPressureDamage> {
 public:
  using ECS::SystemOf<ApplyPressureDamage>::SystemOf;
  std::string_view class_name() const override { return "ApplyPressureDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<UnderPressure, Health>();
  }
  void process(Entity e) override;
};

// The filter selects the collision event, not the player; process finds the player in entity_a and
// the enemy in entity_b.
class ApplyMonsterDamage final : public ECS::SystemOf<ApplyMonsterDamage> {
 public:
  using ECS::SystemOf<ApplyMonsterDamage>::SystemOf;
  std::string_view class_name() const override { return "ApplyMonsterDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerHitByEnemyEvent>();
  }
  void process(Entity e) override;
};

class ApplySpikesDamage final : public ECS::SystemOf<ApplySpikesDamage> {
 public:
  using ECS::SystemOf<ApplySpikesDamage>::SystemOf;
  std::string_view class_name() const override { return "ApplySpikesDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerOnSpikesEvent>();
  }
  void process(Entity e) override;
};

class ApplyAllDamage final : public ECS::SystemOf<ApplyAllDamage> {
 public:
  using ECS::SystemOf<ApplyAllDamage>::SystemOf;
  std::string_view class_name() const override { return "ApplyAllDamage"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<Damage, Health>();
  }
  void process(Entity e) override;
};

// Health of exactly 0 does not restart the level. Requiring TrackingCamera keeps other Health
// owners from triggering it.
class ResetLevelOnDeath final : public ECS::SystemOf<ResetLevelOnDeath> {
 public:
  using ECS::SystemOf<ResetLevelOnDeath>::SystemOf;
  std::string_view class_name() const override { return "ResetLevelOnDeath"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<Health, TrackingCamera>();
  }
  void process(Entity e) override;
};
