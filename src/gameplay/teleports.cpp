#include "gameplay/teleports.h"

void StartTeleportSystem::process(Entity) {}

void ProcessTeleportationSystem::process(Entity) {}

void RemoveAfterTeleportSystem::process(Entity) {}
