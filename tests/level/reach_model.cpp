/*
 * Works out which cells of a level map a player can get to, for tests of single rooms and whole
 * levels. The tuning values are first turned into a jump height and width in cells by stepping
 * through one jump. A breadth-first search then lets the player fall from the start until
 * something holds him, and from each such place tries steps, jumps, platform rides and ramps,
 * while portals carry him off on the way.
 */
#include "reach_model.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <map>

#include "level/json_read.h"
#include "level/json_value.h"
#include "level/route_model.h"

namespace level_test {

using level::Cell;
using level::LevelMap;

nlohmann::json load_tuning() {
  return level::parse_json(level::read_text_file(std::string(QV_SOURCE_DIR) + "/assets/tuning.json"));
}

// Steps one fully pushed jump at 60 frames a second, with y growing downwards, until the player
// sinks below his take-off height. Part cells are cut off: a reach of 225 with tiles of 64 gives a
// jump_width of 3.
Movement movement_from_tuning(const nlohmann::json& t) {
  const double pi = std::acos(-1.0);
  const double radius = 20.0;
  // The radius cancels out, so the mass is pi times player_weight.
  const double mass = t.at("player_weight").get<double>() / radius / radius * pi * radius * radius;
  const double g = t.at("gravity").get<double>(), dt = 1.0 / 60.0;
  const double kept = 1.0 - t.at("air_friction").get<double>();
  const double jump = t.at("player_jump_force").get<double>(), acc = t.at("player_jump_force_acc").get<double>(),
               max = t.at("player_max_jump_force").get<double>();
  std::vector<double> forces{jump};
  // Later frames add acc until the pushes sum to max. With jump 10, acc 4 and max 17 they are 10,
  // 4 and 3, where each one after the first also has g added. The loop needs a positive acc to get
  // there.
  for (double a = jump;;) {
    const double x = std::min(acc, max - a);
    forces.push_back(x + g);
    if (a >= max - acc) break;
    a += acc;
  }
  double v = 0, y = 0, rise = 0;
  int frames = 0;
  for (; frames < 600; ++frames) {
    const double f = frames < static_cast<int>(forces.size()) ? forces[static_cast<size_t>(frames)] : 0.0;
    v = (v + (-f / mass + g) * dt) * kept;
    y += v * dt;
    rise = std::max(rise, -y);
    if (y > 0) break;
  }
  Movement m;
  const double tile = t.at("tile_size").get<double>();
  m.rise_px = rise;
  m.reach_px = frames * dt * t.at("player_speed").get<double>();
  m.jump_height = static_cast<int32_t>(rise / tile);
  m.jump_width = static_cast<int32_t>(m.reach_px / tile);
  return m;
}

namespace {

class Model {
 public:
  Model(const LevelMap& map, const Movement& m) : map_(map), m_(m), w_(map.width), h_(map.height) {
    spikes_.assign(cells(), 0);
    ramp_.assign(cells(), 0);
    ride_.assign(cells(), -1);
    for (const auto& s : map.spikes)
      for (int32_t i = 0; i < s.length; ++i) mark(spikes_, s.x + i, s.y, 1);
    for (size_t r = 0; r < map.ramps.size(); ++r) {
      const auto& ramp = map.ramps[r];
      const std::vector<Cell> path = level::ramp_walk(ramp);
      for (size_t i = 1; i + 1 < path.size(); ++i) mark(ramp_, path[i].x, path[i].y, 1);
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        links_.insert({key(path[i]), path[i + 1]});
        links_.insert({key(path[i + 1]), path[i]});
      }
    }
    ride_cells_.resize(map.platforms.size());
    for (size_t p = 0; p < map.platforms.size(); ++p) {
      const auto& b = map.platforms[p];
      // The player rides one row above the platform. Range 10 to 20 gives columns 11 to 19 for a
      // sideways one; a vertical one of height 2 has its top in rows 12 to 18, so he is in rows 11
      // to 17.
      if (b.dir_x != 0) {
        for (int32_t c = b.range_min + 1; c <= b.range_max - 1; ++c) mark_ride(c, b.y - 1, static_cast<int32_t>(p));
      } else {
        for (int32_t r = b.range_min + 2; r <= b.range_max - b.height; ++r)
          for (int32_t c = b.x; c < b.x + b.width; ++c) mark_ride(c, r - 1, static_cast<int32_t>(p));
      }
      // The place where the platform starts counts too, even when it lies outside the range.
      for (int32_t c = b.x; c < b.x + b.width; ++c) mark_ride(c, b.y - 1, static_cast<int32_t>(p));
    }
    for (const auto& link : map.portals) {
      if (link.kind == level::OneWay || link.kind == level::TwoWay)
        portals_.insert({key({link.x, link.y}), {link.target_x, link.target_y}});
      if (link.kind == level::TwoWay) portals_.insert({key({link.target_x, link.target_y}), {link.x, link.y}});
    }
  }

  std::vector<uint8_t> run(Cell start) {
    seen_.assign(cells(), 0);
    settle(start);
    while (!queue_.empty()) {
      const Cell c = queue_.front();
      queue_.pop_front();
      expand(c);
    }
    return seen_;
  }

 private:
  size_t cells() const { return static_cast<size_t>(w_) * static_cast<size_t>(h_); }
  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  // Cells are stored column by column. The function reaches() repeats this formula on the returned
  // grid, so both must change together.
  size_t idx(int32_t x, int32_t y) const { return static_cast<size_t>(x) * static_cast<size_t>(h_) + static_cast<size_t>(y); }
  int64_t key(Cell c) const { return static_cast<int64_t>(c.x) * 100000 + c.y; }
  template <typename T>
  void mark(std::vector<T>& grid, int32_t x, int32_t y, int v) {
    if (inside(x, y)) grid[idx(x, y)] = static_cast<T>(v);
  }
  // A cell shared by two platforms belongs to the later one, though it stays in the earlier one's
  // list; expand() therefore checks the owner again.
  void mark_ride(int32_t x, int32_t y, int32_t p) {
    if (!inside(x, y)) return;
    if (ride_[idx(x, y)] != p) ride_cells_[static_cast<size_t>(p)].push_back({x, y});
    ride_[idx(x, y)] = p;
  }
  // Outside the map counts as solid, so the player can stand on the bottom row. The two checks
  // below index the grids directly and need a cell inside the map, which settle() ensures by
  // asking this first.
  bool blocked(int32_t x, int32_t y) const { return !inside(x, y) || map_.solid(x, y); }
  bool deadly(int32_t x, int32_t y) const { return spikes_[idx(x, y)] != 0; }
  bool standable(int32_t x, int32_t y) const {
    return blocked(x, y + 1) || ramp_[idx(x, y)] || ride_[idx(x, y)] >= 0;
  }
  void touch(int32_t x, int32_t y) { seen_[idx(x, y)] |= 2; }

  // Falls from (x, y) until something holds the player; portals met on the way
  // carry him off.
  void settle(Cell c) {
    bool arrived = false;  // just carried here: the arrival end does not send back at once
    for (int guard = 0; guard < 4 * h_; ++guard) {
      if (blocked(c.x, c.y) || deadly(c.x, c.y)) return;
      touch(c.x, c.y);
      if (auto it = portals_.find(key(c)); it != portals_.end() && !arrived) {
        // A portal cell carries the player once per run, as a second trip would lead to the same
        // places. This also ends loops between portals.
        if (seen_[idx(c.x, c.y)] & 4) return;
        seen_[idx(c.x, c.y)] |= 4;
        c = it->second;
        arrived = true;
        continue;
      }
      arrived = false;
      if (standable(c.x, c.y)) {
        if (!(seen_[idx(c.x, c.y)] & 1)) {
          seen_[idx(c.x, c.y)] |= 1;
          queue_.push_back(c);
        }
        return;
      }
      // Still inside the map: standable() was false, so the cell below is not blocked.
      ++c.y;
    }
  }

  // Tries every move from a cell where the player stands. Each height up to jump_height gets the
  // full jump_width on both sides, with a fall from every cell on the way; a ceiling ends the
  // climb and a wall ends that side.
  void expand(Cell c) {
    for (int32_t dir : {-1, 1})
      if (!blocked(c.x + dir, c.y)) settle({c.x + dir, c.y});
    for (int32_t up = 1; up <= m_.jump_height; ++up) {
      const int32_t y = c.y - up;
      if (blocked(c.x, y)) break;
      touch(c.x, y);
      settle({c.x, y});
      for (int32_t dir : {-1, 1})
        for (int32_t d = 1; d <= m_.jump_width; ++d) {
          if (blocked(c.x + dir * d, y)) break;
          settle({c.x + dir * d, y});
        }
    }
    // Standing anywhere on a platform's path gives all of its path, since the platform brings him
    // there in time.
    if (const int32_t p = ride_[idx(c.x, c.y)]; p >= 0)
      for (const Cell& r : ride_cells_[static_cast<size_t>(p)])
        if (ride_[idx(r.x, r.y)] == p && !blocked(r.x, r.y)) settle(r);
    auto range = links_.equal_range(key(c));
    for (auto it = range.first; it != range.second; ++it) settle(it->second);
  }

  const LevelMap& map_;
  Movement m_;
  int32_t w_, h_;
  // Bits in seen_: 1 for a place already queued, 2 for a cell passed or stood in, 4 for a portal
  // already used.
  std::vector<uint8_t> spikes_, ramp_, seen_;
  std::vector<int32_t> ride_;
  std::vector<std::vector<Cell>> ride_cells_;
  std::multimap<int64_t, Cell> links_;
  std::multimap<int64_t, Cell> portals_;
  std::deque<Cell> queue_;
};

}  // namespace

std::vector<uint8_t> reachable_cells(const LevelMap& map, Cell start, const Movement& m) {
  return Model(map, m).run(start);
}

// Passing through the goal in the air is enough, as any bit counts. A goal outside the map is
// turned down before it is used as an index, and a start inside ground reaches nothing.
bool reaches(const LevelMap& map, Cell start, Cell goal, const Movement& m) {
  if (!map.contains(goal.x, goal.y)) return false;
  const auto seen = reachable_cells(map, start, m);
  return seen[static_cast<size_t>(goal.x) * static_cast<size_t>(map.height) + static_cast<size_t>(goal.y)] != 0;
}

}  // namespace level_test
