#include "physics/position_sync.h"

void SyncPositionWithPhysicsSystem::process(Entity) {}
