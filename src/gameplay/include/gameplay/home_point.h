#pragma once
// Where a flier returns when it gives up a chase.
#include "ecs/ecs.h"
#include "game/components.h"

namespace gameplay {

// The home the entity remembers; on the first call, one pixel above `at`, its
// position now, which is kept from then on until the InitialPosition is removed.
InitialPosition remembered_home(Entity e, const PhysicsPositionComponent& at);

}  // namespace gameplay
