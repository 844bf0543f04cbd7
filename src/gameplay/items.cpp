#include "gameplay/items.h"

void MakeSomethingLootable::process(Entity) {}

void RemoveLootOnHitSystem::process(Entity) {}

void ProcessSkullsUse::process(Entity) {}

void ProcessStatueUse::process(Entity) {}

void ProcessCompass::process(Entity) {}
