#pragma once
// Skeletons and ghosts.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class SkeletonAnimationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SkeletonAnimationSystem"; }
  void process(Entity e) override;
};

class SkeletonTurnOnWaypoint : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SkeletonTurnOnWaypoint"; }
  void process(Entity e) override;
};

class SkeletonAISystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SkeletonAISystem"; }
  void process(Entity e) override;
};

class GhostAnimationSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "GhostAnimationSystem"; }
  void process(Entity e) override;
};

class GhostAISystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "GhostAISystem"; }
  void process(Entity e) override;
};
