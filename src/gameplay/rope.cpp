#include "gameplay/rope.h"

void ProcessGrappling::process(Entity) {}

void RenderRopeSystem::process(Entity) {}

void ProcessRopeForce::process(Entity) {}

int32_t distance_from_player_in_tiles(Entity) { return 0; }

void cancel_rope(Entity) {}
