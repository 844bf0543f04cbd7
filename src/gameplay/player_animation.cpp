#include "gameplay/player_animation.h"

void AnimatePlayerSystem::process(Entity) {}

void ApplyPlayerAnimationSystem::process(Entity) {}

void RenderTurnedPlayerSystem::process(Entity) {}
