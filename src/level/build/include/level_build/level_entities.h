#pragma once
// The entities of one level, created from its finished map: tile pictures,
// ground bodies, moving platforms, spikes, skeleton waypoints, enemies, portals,
// loot, the player and the brother. Every one gets PartOfLevel first.
#include <cstdint>
#include <string>

#include "ecs/ecs.h"
#include "game/components.h"
#include "level/level_map.h"

namespace level {

void spawn_wall_strip(ECS::World& world, int32_t x, int32_t first_y, int32_t last_y);
// Kind 1 is a ghost, any other kind a skeleton; nothing at all on level 1.
void spawn_enemy(ECS::World& world, int32_t kind, int32_t x, int32_t y);
Entity spawn_teleport(ECS::World& world, int32_t x, int32_t y, int32_t target_x, int32_t target_y, bool one_sided);
Entity spawn_brother(ECS::World& world, double x, double y);

// Creates every entity of the map in the build's order of passes. Returns false
// when a portal breaks the validity rules: the level is then unusable, one
// statuette and a RestartLevel are added and the build stops there. For a level
// file (`fixed_file` not empty), which would fail the same way on every build,
// that is an error instead.
bool create_level_entities(ECS::World& world, LevelMap& map, const std::string& fixed_file = "");

}  // namespace level
