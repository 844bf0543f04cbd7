#pragma once
// Shape requests to engine shapes: one shape per request entry, added to the
// entity's body with the body's material. Circles of all entities first, then
// boxes, lines and polygons, each kind by its own system.
#include <string_view>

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

class PhysicsAddPolyShapesSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "PhysicsAddPolyShapesSystem"; }
  void process(Entity e) override;
};
