/*
 * Declares the systems that pass body requests to the engine, each handling one entity per process
 * call and sharing the body number kept in PhysicsBodyComponent.
 */
#pragma once
// Body, position, force and control requests handed to the engine.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class PhysicsAddBodySystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddBodySystem"; }
  void process(Entity e) override;
};

// Whether the entity outlives its body depends on the request's destroy_entity flag.
class PhysicsRemoveBodySystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsRemoveBodySystem"; }
  void process(Entity e) override;
};

// Serves two components in one call, the position read-out first and the position request after
// it.
class PhysicsProcessPositionsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsProcessPositionsSystem"; }
  void process(Entity e) override;
};

class PhysicsProcessForcesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsProcessForcesSystem"; }
  void process(Entity e) override;
};

class PhysicsProcessControlSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsProcessControlSystem"; }
  void process(Entity e) override;
};
