#pragma once
// Moving between levels: the next level with its screen and music, the endings
// after the last level, and the restart after a death (rescue or game over).
#include "ecs/ecs.h"
#include "game/components.h"

// Raises the level number and builds that level; after the last level shows
// the endings and asks to quit. True when it showed the endings.
bool next_level(ECS::World& world);

// Handles this frame's RestartLevel requests: a statuette rescues the player
// onto a new level of the same number; without one the death screen of the
// player's cause is shown and the game ends.
void restart_level(ECS::World& world);

// Destroys every entity that holds a T (each once).
template <class T>
void destroy_carriers(ECS::World& world) {
  const auto& pool = world.pool<T>();
  const std::vector<uint64_t> ids(pool.entities.begin(), pool.entities.begin() + pool.count);
  for (const uint64_t id : ids) Entity{id, &world}.destroy();
}
