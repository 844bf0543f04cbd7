#pragma once
// The children of the PhysicSystems group in run order: the materials' set-up,
// the contacts of the engine step, then each request system followed by the
// remover that empties its request pool.
#include "ecs/ecs.h"

void add_physic_systems(ECS::Systems& group);
