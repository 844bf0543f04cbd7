/*
 * Moves a circular body through a tile level in fixed time steps. physics_from_config gathers the
 * constants, and Flight turns the map's spikes, portals and ramps into lookup data once, then
 * answers questions about single positions. step turns keys into forces, integrates them, and asks
 * Flight whether the new place is free and whether it is deadly. It does not look at portals, so
 * touches_portal is left to the caller.
 */
#include "route_play/flight.h"

#include <algorithm>
#include <cmath>

#include "game/config.h"

namespace route_play {

using level::Cell;

Physics physics_from_config() {
  const GameConfig& c = game_config();
  Physics p;
  const double pi = std::acos(-1.0);
  // The player's body: a circle of radius 20 whose density is the weight over its
  // squared radius (the materials' rule), so its mass is weight times pi.
  p.radius = 20.0;
  p.mass = c.player_weight * pi;
  p.gravity = c.gravity;
  // One tuning value serves twice: step adds `gravity` as an acceleration, but divides
  // `gravity_force` by the mass like the other forces.
  p.gravity_force = c.gravity;
  p.keep = 1.0 - c.air_friction;
  p.walk_force = c.player_walk_force;
  p.air_force = c.player_air_walk_force;
  p.speed = c.player_speed;
  p.jump_force = c.player_jump_force;
  p.jump_acc = c.player_jump_force_acc;
  p.jump_max = c.player_max_jump_force;
  p.stop_force = c.player_stop_force;
  p.stop_scale = c.speedcontrol_scale;
  p.stop_zero = c.speedcontrol_zero;
  p.tile = c.tile_size;
  return p;
}

Flight::Flight(const level::LevelMap& map, const Physics& p) : map_(map), p_(p) {
  // One flag per cell at index x * height + y, the same formula deadly() uses. Spikes reaching
  // past the map's edge are clipped, which keeps the index in range.
  spikes_.assign(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), 0);
  for (const auto& s : map.spikes)
    for (int32_t i = 0; i < s.length; ++i)
      if (map.contains(s.x + i, s.y))
        spikes_[static_cast<size_t>(s.x + i) * static_cast<size_t>(map.height) + static_cast<size_t>(s.y)] = 1;
  for (const auto& l : map.portals) {
    portals_.push_back({l.x, l.y});
    // A two-way portal can be entered at its target too, so that end is listed as well.
    if (l.kind == level::TwoWay) portals_.push_back({l.target_x, l.target_y});
  }
  const double t = p.tile;
  for (const auto& r : map.ramps) {
    // A negative length runs left from the cell's right edge. With tiles of 64, x = 3 and length
    // -2 give a = 256 and b = 128, and the ramp drops two tiles on the way.
    const double a = r.x * t + (r.length < 0 ? t : 0.0), b = a + r.length * t;
    ramps_.push_back({a, r.y * t + 1, b, r.y * t + std::abs(r.length) * t});
  }
}

Cell Flight::cell_of(double x, double y) const {
  // floor and not a plain cast, which would put -1 into cell 0 instead of cell -1.
  return {static_cast<int32_t>(std::floor(x / p_.tile)), static_cast<int32_t>(std::floor(y / p_.tile))};
}

// Everything outside the map counts as solid, so the body cannot leave it.
bool Flight::solid_cell(int32_t x, int32_t y) const { return !map_.contains(x, y) || map_.solid(x, y); }

namespace {

// Clamping the centre to the box gives the box's nearest point. Mere touching is no overlap, as
// the comparison is strict.
bool circle_box(double x, double y, double r, double x0, double y0, double x1, double y1) {
  const double cx = std::clamp(x, x0, x1), cy = std::clamp(y, y0, y1);
  const double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy < r * r;
}

double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
  const double ux = bx - ax, uy = by - ay;
  const double len = ux * ux + uy * uy;
  // The share of the way from a to b nearest to the point; a segment of no length falls back to
  // its end a.
  double k = len > 0 ? ((x - ax) * ux + (y - ay) * uy) / len : 0;
  k = std::clamp(k, 0.0, 1.0);
  const double dx = x - (ax + k * ux), dy = y - (ay + k * uy);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

bool Flight::overlaps(double x, double y) const {
  // Half a unit of slack lets a body rest against a surface without counting as stuck in it.
  const double r = p_.radius - 0.5, t = p_.tile;
  const int32_t cx0 = static_cast<int32_t>(std::floor((x - r) / t)), cx1 = static_cast<int32_t>(std::floor((x + r) / t));
  const int32_t cy0 = static_cast<int32_t>(std::floor((y - r) / t)), cy1 = static_cast<int32_t>(std::floor((y + r) / t));
  for (int32_t cx = cx0; cx <= cx1; ++cx)
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
      if (!solid_cell(cx, cy)) continue;
      // A column of ground ends a tenth of a tile above its last cell's bottom.
      const bool last = !solid_cell(cx, cy + 1) && map_.contains(cx, cy + 1);
      if (circle_box(x, y, r, cx * t, cy * t, (cx + 1) * t, (cy + (last ? 0.9 : 1.0)) * t)) return true;
    }
  for (const auto& s : ramps_)
    if (segment_distance(x, y, s.ax, s.ay, s.bx, s.by) < r) return true;
  for (const auto& b : platforms_)
    if (circle_box(x, y, r, b.x0, b.y0, b.x1, b.y1)) return true;
  return false;
}

bool Flight::deadly(double x, double y) const {
  // Tests the lowest point of the circle only, and only the lower half of a spike cell kills.
  const Cell c = cell_of(x, y + p_.radius);
  if (!map_.contains(c.x, c.y)) return false;
  return spikes_[static_cast<size_t>(c.x) * static_cast<size_t>(map_.height) + static_cast<size_t>(c.y)] != 0 &&
         y + p_.radius > (c.y + 0.5) * p_.tile;
}

bool Flight::touches_portal(double x, double y, Cell except) const {
  const double t = p_.tile;
  for (const Cell& c : portals_) {
    if (c == except) continue;
    // A cheap first test by column. With a tile of 64 and a radius of 20, contact needs at most 32
    // + 24 = 56, so it rejects no real contact.
    if (std::abs(x - (c.x + 0.5) * t) > t) continue;
    // A margin: a portal set into a wall carries off a body that only leans on the wall.
    if (circle_box(x, y, p_.radius + 4, c.x * t, c.y * t, (c.x + 1) * t, (c.y + 1) * t)) return true;
  }
  return false;
}

// Advances the body by one step and returns whether it was stopped while moving down. `hurt` is
// only ever set, so the caller has to clear it.
bool step(const Flight& f, StepState& s, Keys k, bool& hurt) {
  const Physics& p = f.physics();
  double fx = 0, fy = 0;
  Body& b = s.b;
  if (k.dir != 0) {
    // The push ends at the speed limit in the pressed direction, while pressing against the motion
    // always pushes.
    if (k.dir * b.vx < p.speed) fx = k.dir * (s.standing ? p.walk_force : p.air_force);
  } else if (s.standing) {
    const double v = std::abs(b.vx);
    if (v < p.stop_zero) {
      b.vx = 0;
    } else {
      fx = -(b.vx > 0 ? 1 : -1) * p.stop_force * std::min(1.0, v / p.stop_scale);
    }
  }
  if (k.given) {
    if (k.start) fy = -p.jump_force;
    else if (k.jump && s.acc > 0) fy = -(p.jump_acc + p.gravity_force);
    if (k.jump) s.standing = false;
  } else if (k.jump) {
    if (s.acc > 0) {
      // The last push is cut to what is left. With a maximum of 100, a gain of 30 and acc at 50,
      // the pushes are 30 and then 20, after which acc is 0 and a held key does nothing until the
      // body stands again.
      const double x = std::min(p.jump_acc, p.jump_max - s.acc);
      fy = -(x + p.gravity_force);
      s.acc = s.acc >= p.jump_max - p.jump_acc ? 0 : s.acc + p.jump_acc;
      s.standing = false;
    } else if (s.standing) {
      fy = -p.jump_force;
      s.acc = p.jump_force;
      s.standing = false;
    }
  } else {
    s.acc = 0;
  }
  b.vx = b.vx * p.keep + fx / p.mass * p.dt;
  b.vy = b.vy * p.keep + (p.gravity + fy / p.mass) * p.dt;
  const double nx = b.x + b.vx * p.dt, ny = b.y + b.vy * p.dt;
  bool down = false;
  if (!f.overlaps(nx, ny)) {
    b.x = nx, b.y = ny;
  } else {
    // When the full move is blocked, each axis is tried alone, x first, so a body against a wall
    // still falls and one on the ground still slides.
    if (!f.overlaps(nx, b.y)) {
      b.x = nx;
    } else {
      b.vx = 0;
    }
    if (!f.overlaps(b.x, ny)) {
      b.y = ny;
    } else {
      // Must be read before the speed is zeroed, or a landing would never be reported.
      down = b.vy > 0;
      b.vy = 0;
    }
  }
  if (f.deadly(b.x, b.y)) hurt = true;
  // Standing outlasts steps without ground contact until the vertical speed passes a thirtieth of
  // gravity.
  if (down) s.standing = true;
  else if (std::abs(b.vy) > 2 * p.gravity / 60) s.standing = false;
  return down;
}

}  // namespace route_play
