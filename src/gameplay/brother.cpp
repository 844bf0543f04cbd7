#include "gameplay/brother.h"

void BrotherAISystem::process(Entity) {}

void ProcessBrotherTouch::process(Entity) {}
