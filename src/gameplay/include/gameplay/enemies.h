/*
 * Moves and animates skeletons and ghosts, with frame, countdown and direction kept in components
 * between passes. EnemyDying begins a death and EnemyDead ends it, which also takes the enemy out
 * of both animation filters.
 */
#pragma once
// Skeletons and ghosts.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

// A new frame sets the timer to 6, so the next change comes on the seventh pass. Dying skeletons
// stay in the filter because their frames 11 to 14 are played here, after which EnemyDead is
// added.
class SkeletonAnimationSystem final : public ECS::SystemOf<SkeletonAnimationSystem> {
 public:
  using ECS::SystemOf<SkeletonAnimationSystem>::SystemOf;
  std::string_view class_name() const override { return "SkeletonAnimationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<SkeletonAnimation, RenderTile>().exclude<EnemyDead>();
  }
  void process(Entity e) override;
};

// Storing the current tick along with the direction also restarts the 61-tick wait before a stuck
// skeleton may turn.
class SkeletonTurnOnWaypoint final : public ECS::SystemOf<SkeletonTurnOnWaypoint> {
 public:
  using ECS::SystemOf<SkeletonTurnOnWaypoint>::SystemOf;
  std::string_view class_name() const override { return "SkeletonTurnOnWaypoint"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<EnemyOnWaypoint>();
  }
  void process(Entity e) override;
};

// Pushes with a constant force toward the target speed, reversing its sign once vx reaches or
// passes it.
class SkeletonAISystem final : public ECS::SystemOf<SkeletonAISystem> {
 public:
  using ECS::SystemOf<SkeletonAISystem>::SystemOf;
  std::string_view class_name() const override { return "SkeletonAISystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<SkeletonAI, PhysicsBodyComponent, PhysicsPositionComponent>()
        .exclude<EnemyDying, EnemyDead>();
  }
  void process(Entity e) override;
};

class GhostAnimationSystem final : public ECS::SystemOf<GhostAnimationSystem> {
 public:
  using ECS::SystemOf<GhostAnimationSystem>::SystemOf;
  std::string_view class_name() const override { return "GhostAnimationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<GhostAnimation, RenderTile>().exclude<EnemyDead>();
  }
  void process(Entity e) override;
};

// Dying ghosts must stay in this filter, since process is what turns EnemyDying into EnemyDead for
// them.
class GhostAISystem final : public ECS::SystemOf<GhostAISystem> {
 public:
  using ECS::SystemOf<GhostAISystem>::SystemOf;
  std::string_view class_name() const override { return "GhostAISystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<GhostAI, PhysicsBodyComponent, PhysicsPositionComponent>();
  }
  void process(Entity e) override;
};
