#pragma once
// Finding the player where he may be gone. Between a rejected level build and
// its restart the player list may be empty, or name the previous level's player,
// which that build already destroyed; both read as "no player" here. Code that
// runs only while a level stands takes player() (game/globals.h), which fails
// on an empty list.
#include <optional>

#include "ecs/ecs.h"
#include "game/components.h"

namespace gameplay {

// The first entity of the player list while it is alive; none otherwise.
std::optional<Entity> find_player(ECS::World& world);

// That player's position; none without a player or before his body exists.
std::optional<PhysicsPositionComponent> find_player_position(ECS::World& world);

}  // namespace gameplay

// Distance between the player and the rope entity, in whole tiles.
int32_t distance_from_player_in_tiles(Entity rope);
