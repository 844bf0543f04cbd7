#include "physics/body_requests.h"

void PhysicsAddBodySystem::process(Entity) {}

void PhysicsRemoveBodySystem::process(Entity) {}

void PhysicsProcessPositionsSystem::process(Entity) {}

void PhysicsProcessForcesSystem::process(Entity) {}

void PhysicsProcessControlSystem::process(Entity) {}
