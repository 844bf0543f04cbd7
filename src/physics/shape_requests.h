/*
 * Declares one system per shape kind, each with a process that adds the requested shape to the
 * entity's body. They keep no state of their own, so everything a call needs comes from the entity
 * it is given.
 */
#pragma once
// Shape requests handed to the engine.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class PhysicsAddCircleShapesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddCircleShapesSystem"; }
  void process(Entity e) override;
};

class PhysicsAddBoxShapesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddBoxShapesSystem"; }
  void process(Entity e) override;
};

class PhysicsAddLineShapesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddLineShapesSystem"; }
  void process(Entity e) override;
};

// The point list may be absent from the request; process then treats it as a list of length 0.
class PhysicsAddPolyShapesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddPolyShapesSystem"; }
  void process(Entity e) override;
};
