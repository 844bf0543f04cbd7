/*
 * Turns shape requests into engine calls. Each process takes the body handle from
 * PhysicsBodyComponent and the geometry from the request, and hands the coordinates on unchanged.
 * Circles, boxes and lines need one call, while a polygon is first built point by point.
 */
#include "physics/shape_requests.h"

#include "ecs/checked.h"
#include "engine/engine.h"

// Each step reads the request under the visit's cursor: the entry being visited.

void PhysicsAddCircleShapesSystem::process(Entity e) {
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  const PhysicsAddCircleShapeRequest s = e.get<PhysicsAddCircleShapeRequest>();
  BodyAddShapeCircle(body, s.x, s.y, s.radius);
}

void PhysicsAddBoxShapesSystem::process(Entity e) {
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  const PhysicsAddBoxShapeRequest s = e.get<PhysicsAddBoxShapeRequest>();
  BodyAddShapeBox(body, s.x1, s.y1, s.x2, s.y2);
}

void PhysicsAddLineShapesSystem::process(Entity e) {
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  const PhysicsAddLineShapeRequest s = e.get<PhysicsAddLineShapeRequest>();
  BodyAddShapeLine(body, s.x1, s.y1, s.x2, s.y2);
}

void PhysicsAddPolyShapesSystem::process(Entity e) {
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  const PhysicsAddPolyShapeRequest s = e.get<PhysicsAddPolyShapeRequest>();
  // A request made without a point list is an empty outline.
  const size_t n = s.points ? s.points->size() : 0;
  // The count goes to the engine as int32_t, so the size passes through a checked conversion
  // instead of a plain cast.
  const int32_t polygon = PolygonCreate(checked::to<int32_t>(n));
  for (size_t i = 0; i < n; ++i) PolygonAddPoint(polygon, (*s.points)[i].x, (*s.points)[i].y);
  // Comes after the loop so that the body receives the polygon with its points already in it, in
  // request order.
  BodyAddShapePoly(body, polygon);
}
