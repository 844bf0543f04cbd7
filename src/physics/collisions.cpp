#include "physics/collisions.h"

void ProcessCollisionsSystem::execute() {}
