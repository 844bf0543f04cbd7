/*
 * Carries out the requests that entities hold as components by calling the engine's body
 * functions. PhysicsAddBodySystem stores the engine's body number in PhysicsBodyComponent, and the
 * other systems take it from there, so an entity needs that component before they can work on it.
 */
#include "physics/body_requests.h"

#include "ecs/checked.h"
#include "engine/engine.h"

void PhysicsAddBodySystem::process(Entity e) {
  const std::optional<PhysicsBodyComponent> old = e.get_if<PhysicsBodyComponent>();
  const PhysicsBodyAddRequest request = e.get<PhysicsBodyAddRequest>();
  // Replace, never leak: the old body goes before the new one is made.
  if (old) BodyFree(old->body);
  // The entity id travels with the body as its user value; ProcessCollisionsSystem gets it back
  // from a contact and rebuilds the entity from it.
  const int32_t body = BodyCreate(request.material, checked::to<int64_t>(e.id));
  double x = request.x, y = request.y, vx = 0, vy = 0, angle = 0, extra = 0;
  BodyCoords(body, coords_mode::kSet, &x, &y, &vx, &vy, &angle, &extra);
  e.set(PhysicsBodyComponent{request.material, body});
}

void PhysicsRemoveBodySystem::process(Entity e) {
  const PhysicsBodyComponent body = e.get<PhysicsBodyComponent>();
  const PhysicsBodyRemoveRequest request = e.get<PhysicsBodyRemoveRequest>();
  // The body is freed while its number is still at hand; dropping the component first would lose
  // the entity's link to it.
  BodyFree(body.body);
  if (request.destroy_entity) {
    e.destroy();
  } else {
    // The last PhysicsPositionComponent stays: a teleport moves it by hand.
    e.remove<PhysicsBodyComponent>();
  }
}

void PhysicsProcessPositionsSystem::process(Entity e) {
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  if (const std::optional<PhysicsPositionComponent> p = e.get_if<PhysicsPositionComponent>()) {
    PhysicsPositionComponent v = *p;
    // In read mode the old values are no input, so the call starts from zeros; other modes hand
    // the component's own values to the engine.
    if (v.mode == coords_mode::kRead) v = PhysicsPositionComponent{v.mode, 0, 0, 0, 0, 0, 0};
    BodyCoords(body, v.mode, &v.x, &v.y, &v.vx, &v.vy, &v.angle, &v.v6);
    if (coords_mode::reads(v.mode)) e.update(v);
  }
  // Read before write: the component shows this step's state, a request's
  // effect is read back one frame later.
  if (const std::optional<PhysicsPositionRequest> r = e.get_if<PhysicsPositionRequest>()) {
    // A request can only write: its values go into locals, so anything read back would be lost.
    if (coords_mode::reads(r->mode)) throw ECS::Error("incorrect request");
    double x = r->x, y = r->y, vx = r->vx, vy = r->vy, angle = r->angle, extra = r->v6;
    BodyCoords(body, r->mode, &x, &y, &vx, &vy, &angle, &extra);
  }
}

void PhysicsProcessForcesSystem::process(Entity e) {
  const PhysicsApplyForceRequest f = e.get<PhysicsApplyForceRequest>();
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  BodyApplyForce(body, f.fx, f.fy, f.v2, f.v3, f.v4);
}

void PhysicsProcessControlSystem::process(Entity e) {
  const int32_t body = e.get<PhysicsBodyComponent>().body;
  if (const std::optional<PhysicsApplyControl> c = e.get_if<PhysicsApplyControl>())
    BodyApplyControl(body, c->v0, c->v1, c->v2, c->v3);
  // An entity with both components gets two calls, the request's coming second.
  if (const std::optional<PhysicsApplyControlRequest> c = e.get_if<PhysicsApplyControlRequest>())
    BodyApplyControl(body, c->v0, c->v1, c->v2, c->v3);
}
