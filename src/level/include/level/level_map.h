#pragma once
// The whole level as a grid of cells before any entity exists: what each cell
// shows, which cells are solid, and the lists of things that become entities.
// Grids are addressed column first, like the rest of the level code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/cell.h"

namespace level {

enum PortalKind : int32_t { OneWay = 0, TwoWay = 1, Final = 2 };

struct PlatformBlock {
  int32_t x, y, width, height, dir_x, dir_y, range_min, range_max;
  friend bool operator==(const PlatformBlock&, const PlatformBlock&) = default;
};
struct Ramp {
  int32_t x, y, length;  // length > 0 descends to the right, < 0 to the left
  friend bool operator==(const Ramp&, const Ramp&) = default;
};
struct LootPoint {
  int32_t x, y;
  bool primary;
  friend bool operator==(const LootPoint&, const LootPoint&) = default;
};
struct EnemySpawn {
  int32_t kind, x, y;
  friend bool operator==(const EnemySpawn&, const EnemySpawn&) = default;
};
struct PortalLink {
  int32_t kind, x, y, target_x, target_y;
  friend bool operator==(const PortalLink&, const PortalLink&) = default;
};
struct SpikeRun {
  int32_t x, y, length;
  friend bool operator==(const SpikeRun&, const SpikeRun&) = default;
};

// Tile numbers written into the map.
namespace tile {
constexpr int32_t None = 0, Plain = 1, Covered = 2, LeftEnd = 3, RightEnd = 4;
constexpr int32_t SlopeRight = 5, SlopeLeft = 6, UnderSlopeLeft = 7, UnderSlopeRight = 8;
constexpr int32_t TwoWayPortal = 9, OneWayPortal = 10, FinalPortal = 11, Spikes = 12, BottomSpikes = 13;
constexpr int32_t BackgroundBase = 16;
}  // namespace tile

class LevelMap {
 public:
  LevelMap(int32_t width, int32_t height);

  int32_t width;
  int32_t height;
  int32_t start_x = 0;
  int32_t start_y = 0;

  // Checked cell access: a cell outside the grid raises "Index out of bounds".
  int32_t& tiles(int32_t x, int32_t y) { return tiles_[index(x, y)]; }
  int32_t tiles(int32_t x, int32_t y) const { return tiles_[index(x, y)]; }
  bool solid(int32_t x, int32_t y) const { return solid_[index(x, y)] != 0; }
  void set_solid(int32_t x, int32_t y, bool v) { solid_[index(x, y)] = v ? 1 : 0; }
  int32_t& platform_tiles(int32_t x, int32_t y) { return platform_tiles_[index(x, y)]; }
  int32_t platform_tiles(int32_t x, int32_t y) const { return platform_tiles_[index(x, y)]; }
  bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Every cell's solid flag (1 or 0), column first: index x * height + y.
  const std::vector<uint8_t>& solid_cells() const { return solid_; }

  std::vector<PlatformBlock> platforms;
  std::vector<Ramp> ramps;
  std::vector<LootPoint> loot_points;
  std::vector<EnemySpawn> enemy_spawns;
  std::vector<PortalLink> portals;
  std::vector<SpikeRun> spikes;
  std::vector<Cell> interesting_points;

  // Back to a new map of the same size, keeping the memory of its grids and lists.
  void reset();

  // Writes the portal's tile(s) and records the link.
  void add_portal(int32_t kind, int32_t x, int32_t y, int32_t target_x, int32_t target_y);

 private:
  // Inline, as stamping and the route check read cells by the thousand; the error out of line.
  size_t index(int32_t x, int32_t y) const {
    if (!contains(x, y)) out_of_bounds();
    return static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
  }
  [[noreturn]] static void out_of_bounds();
  std::vector<int32_t> tiles_;
  std::vector<uint8_t> solid_;
  std::vector<int32_t> platform_tiles_;
};

}  // namespace level
