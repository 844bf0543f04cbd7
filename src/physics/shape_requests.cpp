#include "physics/shape_requests.h"

void PhysicsAddCircleShapesSystem::process(Entity) {}

void PhysicsAddBoxShapesSystem::process(Entity) {}

void PhysicsAddLineShapesSystem::process(Entity) {}

void PhysicsAddPolyShapesSystem::process(Entity) {}
