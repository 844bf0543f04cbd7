/*
 * Sizes, clears and marks a level's three tile grids, which share one cell count, and keeps the
 * lists of objects placed on them.
 */
#include "level/level_map.h"

#include <algorithm>

#include "ecs/checked.h"
#include "ecs/error.h"

namespace level {

LevelMap::LevelMap(int32_t w, int32_t h) : width(w), height(h) {
  if (w < 0 || h < 0) throw ECS::Error("Index out of bounds");
  // Multiplied in 64 bits: 65536 x 65536 cells would overflow int32_t.
  const size_t cells = static_cast<size_t>(checked::mul<int64_t>(w, h));
  tiles_.assign(cells, 0);
  solid_.assign(cells, 0);
  platform_tiles_.assign(cells, 0);
}

void LevelMap::reset() {
  // Width, height and grid sizes stay, so the map can be filled again at once.
  start_x = start_y = 0;
  std::fill(tiles_.begin(), tiles_.end(), 0);
  std::fill(solid_.begin(), solid_.end(), uint8_t{0});
  std::fill(platform_tiles_.begin(), platform_tiles_.end(), 0);
  platforms.clear();
  ramps.clear();
  loot_points.clear();
  enemy_spawns.clear();
  portals.clear();
  spikes.clear();
  interesting_points.clear();
}

void LevelMap::out_of_bounds() { throw ECS::Error("Index out of bounds"); }

void LevelMap::add_portal(int32_t kind, int32_t x, int32_t y, int32_t target_x, int32_t target_y) {
  switch (kind) {
    case OneWay: tiles(x, y) = tile::OneWayPortal; break;
    // A two-way link can be entered from either end, so both cells are marked.
    case TwoWay:
      tiles(x, y) = tile::TwoWayPortal;
      tiles(target_x, target_y) = tile::TwoWayPortal;
      break;
    case Final: tiles(x, y) = tile::FinalPortal; break;
    default: break;
  }
  portals.push_back({kind, x, y, target_x, target_y});
}

}  // namespace level
