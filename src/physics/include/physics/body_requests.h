#pragma once
// The request systems that create and free bodies and move them: game systems
// add request components, these turn them into engine calls at the start of
// the next frame. Every body function of the engine is called from here or
// from the shape requests, nowhere else.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine_ids.h"

// Creates the requested body, freeing the one the entity had.
class PhysicsAddBodySystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddBodySystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsBodyAddRequest>();
  }
  void process(Entity e) override;
};

// Frees the body; destroys the entity or only takes its body component away.
class PhysicsRemoveBodySystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsRemoveBodySystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsBodyRemoveRequest, PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

// Reads the body into PhysicsPositionComponent, then carries out one position request.
class PhysicsProcessPositionsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsProcessPositionsSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).any_of<PhysicsPositionComponent, PhysicsPositionRequest>().all_of<PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

// One force call per force request entry.
class PhysicsProcessForcesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsProcessForcesSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsApplyForceRequest, PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

// The standing control values, then the one-frame request.
class PhysicsProcessControlSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsProcessControlSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).any_of<PhysicsApplyControlRequest, PhysicsApplyControl>().all_of<PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};
