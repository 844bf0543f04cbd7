#include "gameplay/enemies.h"

void SkeletonAnimationSystem::process(Entity) {}

void SkeletonTurnOnWaypoint::process(Entity) {}

void SkeletonAISystem::process(Entity) {}

void GhostAnimationSystem::process(Entity) {}

void GhostAISystem::process(Entity) {}
