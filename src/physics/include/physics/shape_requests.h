/*
 * Declares four systems that share one pattern and differ only in the request type they select and
 * the engine call behind process. Each filter asks for the request together with
 * PhysicsBodyComponent, because process reads the body handle before it builds the shape. A
 * request on an entity that has no body is therefore not visited by these systems.
 */
#pragma once
// Shape requests to engine shapes: one shape per request entry, added to the
// entity's body with the body's material. Circles of all entities first, then
// boxes, lines and polygons, each kind by its own system.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

class PhysicsAddCircleShapesSystem final : public ECS::SystemOf<PhysicsAddCircleShapesSystem> {
 public:
  using ECS::SystemOf<PhysicsAddCircleShapesSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsAddCircleShapesSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    // Both components are needed: the request gives the geometry and the body component gives the
    // engine handle.
    return ECS::Filter(over).all_of<PhysicsAddCircleShapeRequest, PhysicsBodyComponent>();
  }
  // Runs per request entry, not per entity, so an entity holding two circle requests gets two
  // circles.
  void process(Entity e) override;
};

class PhysicsAddBoxShapesSystem final : public ECS::SystemOf<PhysicsAddBoxShapesSystem> {
 public:
  using ECS::SystemOf<PhysicsAddBoxShapesSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsAddBoxShapesSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsAddBoxShapeRequest, PhysicsBodyComponent>();
  }
  // Passes the request's two coordinate pairs on in the order x1, y1, x2, y2.
  void process(Entity e) override;
};

class PhysicsAddLineShapesSystem final : public ECS::SystemOf<PhysicsAddLineShapesSystem> {
 public:
  using ECS::SystemOf<PhysicsAddLineShapesSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsAddLineShapesSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsAddLineShapeRequest, PhysicsBodyComponent>();
  }
  void process(Entity e) override;
};

class PhysicsAddPolyShapesSystem final : public ECS::SystemOf<PhysicsAddPolyShapesSystem> {
 public:
  using ECS::SystemOf<PhysicsAddPolyShapesSystem>::SystemOf;
  std::string_view class_name() const override { return "PhysicsAddPolyShapesSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PhysicsAddPolyShapeRequest, PhysicsBodyComponent>();
  }
  // Unlike the other three, this one builds an engine polygon from the point list before it can
  // add the shape.
  void process(Entity e) override;
};
