#include "gameplay/throwing.h"

void ThrowingSystem::process(Entity) {}

void ReloadingSystem::process(Entity) {}

void HitMonsters::process(Entity) {}
