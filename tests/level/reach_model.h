#pragma once
// A cell-level model of where the player can go in a level map: walking, falling
// straight down, jumps of a set height and width, riding moving platforms, walking
// along ramps and passing through portals. The jump comes from the tuning values.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/cell.h"
#include "level/level_map.h"

namespace level_test {

struct Movement {
  int32_t jump_height = 0;  // whole cells the player can climb with a held jump
  int32_t jump_width = 0;   // whole cells he travels across during a jump
  double rise_px = 0;
  double reach_px = 0;
};

// Integrates a held jump frame by frame the way the jump system and the physics
// world apply it: first-frame force, boost frames, gravity and damping.
Movement movement_from_tuning(const nlohmann::json& tuning);

// Cells reached from `start`, as a width x height grid (column first).
std::vector<uint8_t> reachable_cells(const level::LevelMap& map, level::Cell start, const Movement& m);
bool reaches(const level::LevelMap& map, level::Cell start, level::Cell goal, const Movement& m);

nlohmann::json load_tuning();

}  // namespace level_test
