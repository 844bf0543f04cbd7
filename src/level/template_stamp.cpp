// Stamping a template into the level map: solid cells, auto-tiled tile numbers,
// and the map objects the template holds (platform blocks, ramps, spikes, enemy
// places, portals, loot places).
#include "ecs/checked.h"
#include "ecs/error.h"
#include "level/level_map.h"
#include "level/level_template.h"

namespace level {

namespace {

// Platform codes 2 to 5 are solid as well, so tile_number has to single them out inside its solid
// branch.
bool is_solid_code(int32_t c) { return c >= 1 && c <= 6; }
bool is_platform_code(int32_t c) { return c >= 2 && c <= 5; }
bool is_slope_code(int32_t c) { return c == code::SlopeRight || c == code::SlopeLeft; }

int32_t tile_number(const LevelTemplate& t, int32_t x, int32_t y, int32_t c, int32_t u, int32_t l, int32_t r) {
  if (is_solid_code(c)) {
    if (is_solid_code(u)) return tile::Covered;
    // Platform cells look only at platform neighbours for their ends: in a row of three, the first
    // gets LeftEnd and the last RightEnd, while the middle one falls through to the general rules.
    if (is_platform_code(c) && !(is_platform_code(l) && is_platform_code(r))) {
      if (is_platform_code(l)) return tile::RightEnd;
      if (is_platform_code(r)) return tile::LeftEnd;
      return tile::Plain;
    }
    if (u == code::SlopeLeft) return tile::UnderSlopeLeft;
    if (u == code::SlopeRight) return tile::UnderSlopeRight;
    const int32_t d = t.tile_at(x, y + 1);
    if (u != 0 || d != 0) return tile::Plain;
    if (l != 0 && r == 0) return tile::RightEnd;
    if (l == 0 && r != 0) return tile::LeftEnd;
    return tile::Plain;
  }
  switch (c) {
    case code::SlopeRight: return tile::SlopeRight;
    case code::SlopeLeft: return tile::SlopeLeft;
    case code::Portal:
    case code::PortalPartner: return tile::TwoWayPortal;
    case code::Spikes: return tile::Spikes;
    default: {
      // Cells without a tile of their own, such as enemy or loot places, show the background
      // layer; 0 there stays 0 and is not shifted.
      const int32_t b = t.background_at(x, y);
      return b > 0 ? checked::add<int32_t>(b, tile::BackgroundBase) : 0;
    }
  }
}

// Nearest occupied template cell along one line, looking from `from` towards `to`.
// `none` is the answer when every cell is empty; a start already at or past the
// edge answers itself.
template <typename CellCode>
int32_t nearest_occupied(int32_t from, int32_t to, int32_t step, int32_t none, bool at_edge, CellCode cell) {
  // For a block at column 0 the search starts at -1 and this returns -1; without it the loop would
  // not run and the answer would be none, 0.
  if (at_edge) return from;
  for (int32_t i = from; step < 0 ? i >= to : i <= to; i += step)
    if (cell(i) != 0) return i;
  return none;
}

// Called at the block's lower right cell, when stamp has already written the tile numbers of the
// whole block. The extent is measured along the bottom row and the right column only, so a block
// has to be a full rectangle.
void close_platform_block(const LevelTemplate& t, LevelMap& map, int32_t x0, int32_t y0, int32_t x, int32_t y,
                          int32_t c) {
  int32_t dir_x = 0, dir_y = 0;
  switch (c) {
    case code::PlatformUp: dir_y = -1; break;
    case code::PlatformDown: dir_y = 1; break;
    case code::PlatformLeft: dir_x = -1; break;
    default: dir_x = 1; break;
  }
  int32_t left = x;
  while (left - 1 >= 0 && t.code_at(left - 1, y) == c) --left;
  int32_t top = y;
  while (top - 1 >= 0 && t.code_at(x, top - 1) == c) --top;
  for (int32_t j = left; j <= x; ++j)
    for (int32_t m = top; m <= y; ++m) {
      const int32_t mx = x0 + j, my = y0 + m;
      // The tile is copied before it is cleared, since the platform takes its look with it and
      // leaves an empty, passable cell behind.
      map.platform_tiles(mx, my) = map.tiles(mx, my);
      map.tiles(mx, my) = 0;
      map.set_solid(mx, my, false);
    }
  int32_t range_min, range_max;
  if (dir_x != 0) {
    // Only the middle row decides how far the platform may travel. In a template 10 wide, a block
    // on columns 4 to 5 with the row otherwise empty gets 0 to 9, plus x0; an occupied cell at
    // column 8 would make the upper end 8.
    const int32_t row = (top + y) / 2;
    auto cell = [&](int32_t col) { return t.code_at(col, row); };
    range_min = nearest_occupied(left - 1, 1, -1, 0, left - 1 <= 0, cell) + x0;
    range_max = nearest_occupied(x + 1, t.width - 2, 1, t.width - 1, x + 1 >= t.width - 1, cell) + x0;
  } else {
    const int32_t col = (left + x) / 2;
    auto cell = [&](int32_t row) { return t.code_at(col, row); };
    range_min = nearest_occupied(top - 1, 1, -1, 0, top - 1 <= 0, cell) + y0;
    range_max = nearest_occupied(y + 1, t.height - 2, 1, t.height - 1, y + 1 >= t.height - 1, cell) + y0;
  }
  map.platforms.push_back({x0 + left, y0 + top, x - left + 1, y - top + 1, dir_x, dir_y, range_min, range_max});
}

// Climbs from the lowest piece to the top one, clearing each slope cell and the cell under it. The
// ramp is stored at its top piece with a signed length: SlopeRight cells (0, 0), (1, 1), (2, 2)
// give 3 at (0, 0), a SlopeLeft ramp of three gives -3.
void close_ramp(const LevelTemplate& t, LevelMap& map, int32_t x0, int32_t y0, int32_t x, int32_t y, int32_t c) {
  const int32_t step_x = c == code::SlopeRight ? -1 : 1;
  int32_t px = x, py = y;
  while (true) {
    map.set_solid(x0 + px, y0 + py, false);
    map.set_solid(x0 + px, y0 + py + 1, false);
    const int32_t nx = px + step_x, ny = py - 1;
    if (nx < 0 || ny < 0 || nx > t.width - 1 || t.code_at(nx, ny) != c) break;
    px = nx;
    py = ny;
  }
  const int32_t n = (x > px ? x - px : px - x) + 1;
  map.ramps.push_back({x0 + px, y0 + py, c == code::SlopeRight ? n : -n});
}

bool is_lowest_slope_piece(const LevelTemplate& t, int32_t x, int32_t y, int32_t c) {
  // The last row is tested first so that the look at y + 1 stays inside the template.
  if (y == t.height - 1) return true;
  if (c == code::SlopeRight) return x == t.width - 1 || t.code_at(x + 1, y + 1) != c;
  return x == 0 || t.code_at(x - 1, y + 1) != c;
}

}  // namespace

void LevelTemplate::stamp(LevelMap& map, int32_t x0, int32_t y0) const {
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t c = code_at(x, y);
      const int32_t mx = x0 + x, my = y0 + y;
      const int32_t u = tile_at(x, y - 1), l = tile_at(x - 1, y), r = tile_at(x + 1, y);
      // With SlopeLeft cells at (1, 0) and (0, 1), the ramp is closed at (0, 1), and that clears
      // (1, 1) before the loop gets there. Writing the solid flag of (1, 1) now would undo it.
      if (!(is_slope_code(u) && (is_slope_code(l) || is_slope_code(r)))) map.set_solid(mx, my, is_solid_code(c));
      map.tiles(mx, my) = tile_number(*this, x, y, c, u, l, r);

      if (is_platform_code(c)) {
        const bool right_differs = x + 1 >= width || code_at(x + 1, y) != c;
        const bool below_differs = y + 1 >= height || code_at(x, y + 1) != c;
        // Both tests hold only at the lower right cell of a rectangle, so a block on columns 2 to
        // 4 and rows 1 to 2 is closed once, at (4, 2).
        if (right_differs && below_differs) close_platform_block(*this, map, x0, y0, x, y, c);
      } else if (c == code::Spikes) {
        // A run is recorded once, from its right end: spikes on columns 3 to 5 give start 3 and
        // length 3.
        if (x == width - 1 || code_at(x + 1, y) != c) {
          int32_t s = x;
          map.set_solid(x0 + s, my, false);
          while (s - 1 >= 0 && code_at(s - 1, y) == c) {
            --s;
            map.set_solid(x0 + s, my, false);
          }
          map.spikes.push_back({x0 + s, my, x - s + 1});
        }
      } else if (is_slope_code(c)) {
        if (is_lowest_slope_piece(*this, x, y, c)) close_ramp(*this, map, x0, y0, x, y, c);
      } else if (c == code::Skeleton || c == code::Ghost) {
        map.enemy_spawns.push_back({c - code::Skeleton, mx, my});
      } else if (c == code::Portal) {
        // The search takes the first partner in row order, so several portals in one template lead
        // to the same place. Index 19 at width 8 is cell (3, 2).
        size_t i = 0;
        while (i < specials.size() && specials[i] != code::PortalPartner) ++i;
        if (i == specials.size()) throw ECS::Error("no matching portal in level " + name);
        const int32_t px = static_cast<int32_t>(static_cast<int64_t>(i) % width);
        const int32_t py = static_cast<int32_t>(static_cast<int64_t>(i) / width);
        map.add_portal(TwoWay, mx, my, x0 + px, y0 + py);
      } else if (c == code::Loot) {
        map.loot_points.push_back({mx, my, true});
      }
    }
}

}  // namespace level
