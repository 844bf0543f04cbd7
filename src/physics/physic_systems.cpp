/*
 * Fills a system group with the physics steps, whose order here is their run order. Each request
 * system is followed directly by the remover for its request type: placed the other way round, the
 * requests would be gone before they were read. The remover also drops requests that the system's
 * filter did not select, such as a shape request on an entity without a body.
 */
#include "physics/physic_systems.h"

#include "physics/body_requests.h"
#include "physics/collisions.h"
#include "physics/materials.h"
#include "physics/shape_requests.h"

namespace {
template <class T>
void remover(ECS::Systems& group) {
  group.add_new<ECS::RemoveAllOf>(ECS::type_id<T>);
}
}  // namespace

void add_physic_systems(ECS::Systems& p) {
  p.add_new<InitMaterialsSystem>();
  p.add_new<ProcessCollisionsSystem>();
  p.add_new<PhysicsAddBodySystem>();
  remover<PhysicsBodyAddRequest>(p);
  p.add_new<PhysicsRemoveBodySystem>();
  remover<PhysicsBodyRemoveRequest>(p);
  p.add_new<PhysicsProcessPositionsSystem>();
  remover<PhysicsPositionRequest>(p);
  p.add_new<PhysicsProcessForcesSystem>();
  remover<PhysicsApplyForceRequest>(p);
  p.add_new<PhysicsProcessControlSystem>();
  remover<PhysicsApplyControlRequest>(p);
  p.add_new<PhysicsAddCircleShapesSystem>();
  remover<PhysicsAddCircleShapeRequest>(p);
  p.add_new<PhysicsAddBoxShapesSystem>();
  remover<PhysicsAddBoxShapeRequest>(p);
  p.add_new<PhysicsAddLineShapesSystem>();
  remover<PhysicsAddLineShapeRequest>(p);
  p.add_new<PhysicsAddPolyShapesSystem>();
  remover<PhysicsAddPolyShapeRequest>(p);
}
