#pragma once
// One level or room file in memory: the object codes of layer "Specials" and the
// background numbers of layer "Background", row by row (index y * width + x).
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace level {

class LevelMap;

// Object codes of layer 0 (file value minus 1; 0 stays 0).
namespace code {
constexpr int32_t Empty = 0, Ground = 1, PlatformUp = 2, PlatformDown = 3, PlatformLeft = 4,
                  PlatformRight = 5, Ground2 = 6, SlopeRight = 7, SlopeLeft = 8, Skeleton = 9, Ghost = 10,
                  Portal = 11, PortalPartner = 12, Spikes = 13, Loot = 14, Start = 28, Exit = 29;
}  // namespace code

// The tileset a level is drawn with and its number of frames: every tile number a
// file gives must stay within them. The default checks nothing (no engine).
struct LevelTiles {
  int32_t tileset = -1;
  int32_t frames = INT32_MAX;
};

struct LevelTemplate {
  std::vector<int32_t> specials;
  std::vector<int32_t> background;
  int32_t width = 0;
  int32_t height = 0;
  int32_t start_x = 0, start_y = 0;
  int32_t exit_x = 0, exit_y = 0;
  std::string name;

  // Reads and decodes one file; every fault raises an error naming the file.
  static LevelTemplate load(const std::string& path);

  // Checks a file before it is built into a level, naming the file and the cell:
  // a size from 1 x 1 to max_width x max_height (`what` names the kind of file),
  // both layers exactly width x height long, every background within the
  // tileset's frames, and no slope piece on the last row of a map of
  // `map_height` rows when stamped at row 0 (a slope clears the cell below it).
  void check_fits(const char* what, int32_t max_width, int32_t max_height, int32_t map_height,
                  const LevelTiles& tiles) const;

  // The template mirrored left to right, with slope and sideways-platform codes swapped.
  LevelTemplate flipped() const;
  // Code of cell (x, y); cells outside the template read as ground.
  int32_t tile_at(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return code::Ground;
    return code_at(x, y);
  }
  // Writes the template into the map with its top-left cell on (x0, y0).
  void stamp(LevelMap& map, int32_t x0, int32_t y0) const;

  // Code / background number of an inside cell; beyond the layer data is an error.
  int32_t code_at(int32_t x, int32_t y) const { return cell_of(specials, x, y); }
  int32_t background_at(int32_t x, int32_t y) const { return cell_of(background, x, y); }

 private:
  // Stamping reads cells by the thousand: the lookup inline, the error out of line.
  int32_t cell_of(const std::vector<int32_t>& data, int32_t x, int32_t y) const {
    const int64_t i = static_cast<int64_t>(y) * width + x;
    if (i < 0 || i >= static_cast<int64_t>(data.size())) beyond_data(x, y);
    return data[static_cast<size_t>(i)];
  }
  [[noreturn]] void beyond_data(int32_t x, int32_t y) const;
};

}  // namespace level
