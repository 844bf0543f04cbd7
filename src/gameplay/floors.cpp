#include "gameplay/floors.h"

void ProcessMovingFloorSystem::process(Entity) {}

void CalculatePlayerSpeed::process(Entity) {}

void LandFloorSystem::process(Entity) {}

void FromFloorSystem::process(Entity) {}

void MovingPlatformsSystem::process(Entity) {}
