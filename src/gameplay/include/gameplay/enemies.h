#pragma once
// Skeletons and ghosts.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class SkeletonAnimationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SkeletonAnimationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<SkeletonAnimation, RenderTile>().exclude<EnemyDead>();
  }
  void process(Entity e) override;
};

class SkeletonTurnOnWaypoint : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SkeletonTurnOnWaypoint"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<EnemyOnWaypoint>();
  }
  void process(Entity e) override;
};

class SkeletonAISystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SkeletonAISystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<SkeletonAI, PhysicsBodyComponent, PhysicsPositionComponent>()
        .exclude<EnemyDying, EnemyDead>();
  }
  void process(Entity e) override;
};

class GhostAnimationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "GhostAnimationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<GhostAnimation, RenderTile>().exclude<EnemyDead>();
  }
  void process(Entity e) override;
};

class GhostAISystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "GhostAISystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<GhostAI, PhysicsBodyComponent, PhysicsPositionComponent>();
  }
  void process(Entity e) override;
};
