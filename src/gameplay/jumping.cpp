#include "gameplay/jumping.h"

void JumpPlayerSystem::process(Entity) {}

void ResetJumpPlayerSystem::process(Entity) {}
