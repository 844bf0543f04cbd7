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
class PhysicsAddBodySystem final : public ECS::SystemOf<PhysicsAddBodySystem> {
 public:
  using ECS::SystemOf<PhysicsAddBodySystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsAddBodySystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsBodyAddRequest>();
  }
  void process(Entity e) override;
};

// Frees the body; destroys the entity or only takes its body component away.
class PhysicsRemoveBodySystem final : public ECS::SystemOf<PhysicsRemoveBodySystem> {
 public:
  using ECS::SystemOf<PhysicsRemoveBodySystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsRemoveBodySystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsBodyRemoveRequest, PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

// Reads the body into PhysicsPositionComponent, then carries out one position request.
class PhysicsProcessPositionsSystem final : public ECS::SystemOf<PhysicsProcessPositionsSystem> {
 public:
  using ECS::SystemOf<PhysicsProcessPositionsSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsProcessPositionsSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).any_of<PhysicsPositionComponent, PhysicsPositionRequest>().all_of<PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

// One force call per force request entry.
class PhysicsProcessForcesSystem final : public ECS::SystemOf<PhysicsProcessForcesSystem> {
 public:
  using ECS::SystemOf<PhysicsProcessForcesSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsProcessForcesSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsApplyForceRequest, PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

// The standing control values, then the one-frame request.
class PhysicsProcessControlSystem final : public ECS::SystemOf<PhysicsProcessControlSystem> {
 public:
  using ECS::SystemOf<PhysicsProcessControlSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsProcessControlSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).any_of<PhysicsApplyControlRequest, PhysicsApplyControl>().all_of<PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};
