#include "level/route_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <queue>
#include <utility>

namespace level {

int32_t JumpEnvelope::across(int32_t up) const {
  if (up >= 0) return up <= max_up() ? across_up[static_cast<size_t>(up)] : -1;
  if (across_down.empty()) return across_up.empty() ? -1 : across_up[0];
  const size_t d = static_cast<size_t>(-up);
  return across_down[std::min(d, across_down.size()) - 1];
}

JumpEnvelope tuned_envelope() {
  // Measured with assets/tuning.json by the envelope test of tests/scenes, which
  // fails when the tuning or the bodies no longer give these numbers.
  JumpEnvelope e;
  e.across_up = {7, 7, 6, 5};
  e.across_down = {8, 8, 8, 9};
  e.nearest_top = 2;
  e.brother_drop = 11;
  e.body = {64, 20, 211.5};
  return e;
}

const char* move_name(Move m) {
  switch (m) {
    case Move::Walk: return "walk";
    case Move::Jump: return "jump";
    case Move::Drop: return "drop";
    case Move::Ride: return "ride";
    case Move::Ramp: return "ramp";
    case Move::Portal: return "portal";
    case Move::Touch: return "touch";
  }
  return "?";
}

RouteRules rules_for_level(int32_t level, const JumpEnvelope& envelope) {
  RouteRules r;
  if (level > 3) {
    r.portals = false;
    r.max_drop = envelope.brother_drop;
  }
  return r;
}

std::vector<Cell> ramp_walk(const Ramp& ramp) {
  const int32_t len = std::abs(ramp.length), s = ramp.length > 0 ? 1 : -1;
  std::vector<Cell> path{{ramp.x - s, ramp.y - 1}};
  for (int32_t i = 0; i < len; ++i) path.push_back({ramp.x + s * i, ramp.y + i});
  path.push_back({ramp.x + s * len, ramp.y + len - 1});
  return path;
}

std::optional<Cell> exit_cell(const LevelMap& map) {
  for (const auto& p : map.portals)
    if (p.kind == Final) return Cell{p.x, p.y};
  return std::nullopt;
}

// One move from a standing cell, with the portals it may end in folded in: the
// move, or a touch of a portal, then a step per portal that carries him (one
// whose sensor his fall after a journey meets carries him on).
struct Succ {
  static constexpr int32_t kMaxSteps = 6;
  // Only the steps made are written and copied: one is made per move of every
  // cell searched, and most moves have one step.
  Succ() {}
  Succ(const Succ& o) : n_steps(o.n_steps), to(o.to), exit(o.exit), death(o.death), sure(o.sure), cost(o.cost) {
    std::copy(o.steps, o.steps + o.n_steps, steps);
  }
  Succ& operator=(const Succ&) = delete;
  union {
    RouteStep steps[kMaxSteps];
  };
  int32_t n_steps = 0;
  Cell to;
  bool exit = false;   // the exit cell was passed or reached
  bool death = false;  // spikes were met: the move ends there
  bool sure = true;    // a sure way, not only a loose one
  double cost = 1;
  const RouteStep* begin() const { return steps; }
  const RouteStep* end() const { return steps + n_steps; }
};

// An envelope a little beyond the measured one: a column further on every
// jump, and the highest climb landing as near as it can. Not a row higher:
// his rise is measured to the pixel, and the sensors over it are not touched.
JumpEnvelope loosened(const JumpEnvelope& e) {
  JumpEnvelope l = e;
  for (auto& a : l.across_up) ++a;
  for (auto& a : l.across_down) ++a;
  l.nearest_top = 1;
  return l;
}

struct RouteModel::Impl {
  // The grids of an earlier model, kept so that the next one reuses their memory:
  // the generator checks a few maps per level build, and allocation is dear here.
  struct Grids {
    std::vector<uint8_t> spikes, ramp, solid, linked, portal_here, sensor;
    std::vector<int32_t> ride, swept, falls, open_run;
    std::vector<uint64_t> near, jump_near;
    std::vector<Cell> portal_target;
    std::vector<std::vector<Cell>> ride_cells;
    std::vector<std::pair<int64_t, Cell>> links;
  };
  void swap_grids(Grids& g) {
    spikes.swap(g.spikes);
    ramp.swap(g.ramp);
    solid.swap(g.solid);
    linked.swap(g.linked);
    portal_here.swap(g.portal_here);
    sensor.swap(g.sensor);
    near.swap(g.near);
    jump_near.swap(g.jump_near);
    ride.swap(g.ride);
    swept.swap(g.swept);
    falls.swap(g.falls);
    open_run.swap(g.open_run);
    portal_target.swap(g.portal_target);
    ride_cells.swap(g.ride_cells);
    links.swap(g.links);
  }

  // The jumps and falls of an envelope as tables: the widest jump by rows up
  // and by rows fallen, the widest level or downward jump, the nearest landing
  // of the highest climb, and the rows over which a fall drifts his way.
  struct Reach {
    std::vector<int32_t> across_up, across_down;
    int32_t level_wide = 0, max_up = 0, nearest_top = 1;
    // drift_across[j]: the columns he may have drifted after j rows of a fall.
    std::vector<int32_t> drift_across;
    // The loose ways drift within a row too, not only from the row above, and
    // climb highest with no cell behind him to run from.
    bool loose = false;
    int32_t drift_rows() const { return static_cast<int32_t>(drift_across.size()) - 1; }
    void fill(const JumpEnvelope& e, std::vector<int32_t> drift, bool loose_ways) {
      across_up.clear();
      for (int32_t up = 0; up <= e.max_up(); ++up) across_up.push_back(e.across(up));
      across_down.assign(1, e.across(0));
      for (int32_t d = 1; d <= std::max<int32_t>(1, static_cast<int32_t>(e.across_down.size())); ++d)
        across_down.push_back(e.across(-d));
      level_wide = across_up.empty() ? 0 : across_up[0];
      for (int32_t d = 1; d <= static_cast<int32_t>(e.across_down.size()); ++d) level_wide = std::max(level_wide, e.across(-d));
      max_up = e.max_up();
      nearest_top = e.nearest_top;
      drift_across = std::move(drift);
      loose = loose_ways;
    }
  };
  // Held the whole fall, his walking speed carries him on as far as he
  // falls, the columns growing as the root of the rows (400 px/s against a
  // gravity of 1800 px/s², plus his radius over a corner), a column beyond.
  static constexpr int32_t kMaxDriftRows = 12;
  static constexpr std::array<int32_t, kMaxDriftRows + 1> kLooseDrift = {0, 2, 3, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7};
  // The sure ways, which routes and verdicts use, and ways a little beyond
  // them that the real body may find (a column further, a longer drift): the
  // cells those reach must not be traps either.
  Reach sure, loose;
  const Reach* reach = &sure;

  Impl(const LevelMap& map, const JumpEnvelope& e, RouteRules r, Grids* reuse = nullptr)
      : map(map), env(e), rules(r), w(map.width), h(map.height) {
    if (reuse) {
      swap_grids(*reuse);
      for (auto& c : ride_cells) c.clear();
      links.clear();
    }
    const size_t n = cells();
    spikes.assign(n, 0);
    ramp.assign(n, 0);
    ride.assign(n, -1);
    swept.assign(n, -1);
    solid.assign(map.solid_cells().begin(), map.solid_cells().end());
    linked.assign(n, 0);
    portal_here.assign(n, 0);
    sensor.assign(n, 0);
    words = (static_cast<size_t>(h) + 63) / 64;
    near.assign(static_cast<size_t>(w) * words, 0);
    jump_near.assign(static_cast<size_t>(w) * words, 0);
    portal_target.resize(n);  // read only where portal_here or sensor is set below
    for (const auto& s : map.spikes)
      for (int32_t i = 0; i < s.length; ++i) mark(spikes, s.x + i, s.y, 1);
    for (const auto& rp : map.ramps) {
      const std::vector<Cell> path = ramp_walk(rp);
      for (size_t i = 1; i + 1 < path.size(); ++i) mark(ramp, path[i].x, path[i].y, 1);
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        links.push_back({key(path[i]), path[i + 1]});
        links.push_back({key(path[i + 1]), path[i]});
        mark(linked, path[i].x, path[i].y, 1);
        mark(linked, path[i + 1].x, path[i + 1].y, 1);
      }
    }
    // By cell, the links of one cell in the order they were named.
    std::stable_sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ride_cells.resize(map.platforms.size());
    for (size_t p = 0; p < map.platforms.size(); ++p) {
      const auto& b = map.platforms[p];
      const int32_t id = static_cast<int32_t>(p);
      if (b.dir_x != 0) {
        for (int32_t c = b.range_min + 1; c <= b.range_max - 1; ++c) mark_ride(c, b.y - 1, id);
      } else {
        for (int32_t row = b.range_min + 2; row <= b.range_max - b.height; ++row)
          for (int32_t c = b.x; c < b.x + b.width; ++c) mark_ride(c, row - 1, id);
        for (int32_t row = b.range_min + 2; row <= b.range_max - 1; ++row)
          for (int32_t c = b.x; c < b.x + b.width; ++c) mark(swept, c, row, id);
      }
      for (int32_t c = b.x; c < b.x + b.width; ++c) mark_ride(c, b.y - 1, id);
    }
    link_portals();
    sure.fill(env, {0, 1, 2, 3}, false);
    loose.fill(loosened(env), {kLooseDrift.begin(), kLooseDrift.end()}, true);
    mark_jump_reach();
    exit = exit_cell(map);
    if (exit && inside(exit->x, exit->y)) exit_index = static_cast<int64_t>(idx(*exit));
    find_falls();
    find_open_runs();
  }

  // Where a fall from each open cell ends, column by column from the bottom up
  // (stops_fall and standable spelled out on the column, as this runs per cell
  // of every map the generator checks; `below` is the fall of the cell below).
  // Without branches: solid cells and stops come in no order the predictor
  // could learn. Two columns at a time, so that each one's chain of choices
  // has the other's beside it.
  void find_falls() {
    falls.resize(cells());
    const auto fall_on = [&](int32_t below, size_t i, int32_t y) {
      const bool floor = y + 1 >= h || solid[i + 1];
      const bool stops = (spikes[i] | portal_here[i] | ramp[i] | floor | (ride[i] >= 0) |
                          (static_cast<int64_t>(i) == exit_index)) != 0;
      const int32_t here = stops ? y : below;
      return solid[i] ? kNoFall : here;
    };
    int32_t x = 0;
    for (; x + 1 < w; x += 2)
      for (int32_t y = h - 1, a = kNoFall, b = kNoFall; y >= 0; --y) {
        const size_t i = idx(x, y), j = i + static_cast<size_t>(h);
        falls[i] = a = fall_on(a, i, y);
        falls[j] = b = fall_on(b, j, y);
      }
    for (int32_t y = h - 1, a = kNoFall; x < w && y >= 0; --y) falls[idx(x, y)] = a = fall_on(a, idx(x, y), y);
  }
  // Open cells from each one upward, two columns at a time, each run a chain of
  // one addition and one mask per cell (without a branch: solid cells come in
  // no order).
  void find_open_runs() {
    open_run.resize(cells());
    const auto run_on = [&](int32_t run, size_t i) { return (run + 1) & -static_cast<int32_t>(solid[i] == 0); };
    int32_t x = 0;
    for (; x + 1 < w; x += 2)
      for (int32_t y = 0, a = 0, b = 0; y < h; ++y) {
        const size_t i = idx(x, y), j = i + static_cast<size_t>(h);
        open_run[i] = a = run_on(a, i);
        open_run[j] = b = run_on(b, j);
      }
    for (int32_t y = 0, a = 0; x < w && y < h; ++y) open_run[idx(x, y)] = a = run_on(a, idx(x, y));
  }

  // A portal's sensor covers its cell, in ground too. The first link named for
  // a cell is the one that carries him. He is carried from an open portal cell
  // he enters, and from an open cell whose floor holds a portal (standing
  // there, his feet are on its sensor). `near` marks the cells from which a
  // body centred anywhere in them can touch a sensor: those of the 3 x 3
  // block around each one (his radius is below a cell's side).
  void link_portals() {
    auto link = [&](Cell from, Cell to) {
      if (!inside(from.x, from.y) || sensor[idx(from)]) return;
      sensor[idx(from)] = 1;
      portal_target[idx(from)] = to;
    };
    for (const auto& l : map.portals) {
      if (l.kind == OneWay || l.kind == TwoWay) link({l.x, l.y}, {l.target_x, l.target_y});
      if (l.kind == TwoWay) link({l.target_x, l.target_y}, {l.x, l.y});
    }
    for (const auto& l : map.portals)
      for (const Cell c : {Cell{l.x, l.y}, Cell{l.target_x, l.target_y}}) {
        if (l.kind == Final || !inside(c.x, c.y) || !sensor[idx(c)]) continue;
        if (!solid[idx(c)]) portal_here[idx(c)] = 1;
        if (solid[idx(c)] && open(c.x, c.y - 1) && !sensor[idx(c.x, c.y - 1)]) {
          portal_here[idx(c.x, c.y - 1)] = 1;
          portal_target[idx(c.x, c.y - 1)] = portal_target[idx(c)];
        }
        mark_near(c);
      }
    // The exit's sensor ends the level wherever his body touches it, as a
    // portal's carries him (its own cell is the exit already).
    if (const auto e = exit_cell(map); e && inside(e->x, e->y) && !sensor[idx(*e)]) {
      sensor[idx(*e)] = 1;
      portal_target[idx(*e)] = *e;
      mark_near(*e);
    }
    // The rows above his standing row that his centre rises into in a held
    // jump, and whether his head then gets into the row above the highest.
    const double t = env.body.tile, r = env.body.radius, centre = t - r - env.body.rise;
    rise_rows = centre < 0 ? static_cast<int32_t>(std::ceil(-centre / t)) : 0;
    head_above_rise = t - 2 * r - env.body.rise < -rise_rows * t;
  }

  // The 3 x 3 block around a sensor's cell, from which his body may touch it.
  void mark_near(Cell c) {
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) set_bit(near, c.x + dx, c.y + dy);
  }
  // Column bit sets, a bit per row: few cells are near a portal, and a fall's
  // or a jump's column is tested for any of them in a word or two.
  void set_bit(std::vector<uint64_t>& bits, int32_t x, int32_t y) const {
    if (inside(x, y)) bits[static_cast<size_t>(x) * words + static_cast<size_t>(y >> 6)] |= uint64_t{1} << (y & 63);
  }
  bool bit(const std::vector<uint64_t>& bits, int32_t x, int32_t y) const {
    return (bits[static_cast<size_t>(x) * words + static_cast<size_t>(y >> 6)] >> (y & 63)) & 1;
  }
  // Whether a bit is set in rows y0..y1 (inside) of column x.
  bool any_bit(const std::vector<uint64_t>& bits, int32_t x, int32_t y0, int32_t y1) const {
    const uint64_t* column = &bits[static_cast<size_t>(x) * words];
    for (int32_t y = y0; y <= y1;) {
      const int32_t lo = y & 63, n = std::min(64 - lo, y1 - y + 1);
      const uint64_t span = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << lo;
      if (column[y >> 6] & span) return true;
      y += n;
    }
    return false;
  }
  // Jumps fly over columns up to level_wide away, rows up to max_up + 1 above
  // the standing row: a sensor within one cell more of that box may be touched.
  void mark_jump_reach() {
    int32_t across = loose.level_wide;
    for (const int32_t a : loose.across_up) across = std::max(across, a);
    ++across;
    const int32_t above = std::max(loose.max_up, rise_rows) + 2;
    for (const auto& l : map.portals)
      for (const Cell c : {Cell{l.x, l.y}, Cell{l.target_x, l.target_y}}) {
        if (!inside(c.x, c.y) || !sensor[idx(c)]) continue;
        for (int32_t x = std::max(0, c.x - across); x <= std::min(w - 1, c.x + across); ++x)
          for (int32_t y = std::max(0, c.y - 1); y <= std::min(h - 1, c.y + above); ++y) set_bit(jump_near, x, y);
      }
  }

  size_t cells() const { return static_cast<size_t>(w) * static_cast<size_t>(h); }
  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  size_t idx(int32_t x, int32_t y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(h) + static_cast<size_t>(y);
  }
  size_t idx(Cell c) const { return idx(c.x, c.y); }
  Cell cell(size_t i) const {
    return {static_cast<int32_t>(i / static_cast<size_t>(h)), static_cast<int32_t>(i % static_cast<size_t>(h))};
  }
  int64_t key(Cell c) const { return static_cast<int64_t>(c.x) * 100000 + c.y; }
  template <typename T>
  void mark(std::vector<T>& grid, int32_t x, int32_t y, int v) {
    if (inside(x, y)) grid[idx(x, y)] = static_cast<T>(v);
  }
  void mark_ride(int32_t x, int32_t y, int32_t p) {
    if (!inside(x, y)) return;
    if (ride[idx(x, y)] != p) ride_cells[static_cast<size_t>(p)].push_back({x, y});
    ride[idx(x, y)] = p;
  }
  bool blocked(int32_t x, int32_t y) const { return !inside(x, y) || solid[idx(x, y)]; }
  bool open(int32_t x, int32_t y) const { return !blocked(x, y); }
  bool deadly(int32_t x, int32_t y) const { return spikes[idx(x, y)] != 0; }
  bool standable(int32_t x, int32_t y) const {
    return inside(x, y) && (blocked(x, y + 1) || ramp[idx(x, y)] || ride[idx(x, y)] >= 0);
  }
  // Rising from `from` into this cell would meet a lift's underside or the lift
  // coming down; riding that lift, its own shaft is clear above him.
  bool lift_in_way(int32_t x, int32_t y, Cell from) const {
    if (!inside(x, y)) return false;
    const int32_t p = swept[idx(x, y)];
    return p >= 0 && p != ride[idx(from)];
  }
  bool is_exit(Cell c) const { return exit && c == *exit; }
  // A fall goes on through the cell (x, y): it is open and nothing there ends
  // a fall (the fall from an open cell ends in it exactly when something does).
  bool falls_through(int32_t x, int32_t y) const { return inside(x, y) && falls[idx(x, y)] > y; }
  // A fall through the open cell (x, y) ends in it: he dies, a portal takes him,
  // he reaches the exit or something holds him.
  bool stops_fall(int32_t x, int32_t y, bool arriving) const {
    return deadly(x, y) || (!arriving && portal_here[idx(x, y)]) || is_exit({x, y}) || standable(x, y);
  }

  // A fall from the open cell `c` until something holds him, spikes kill him or
  // a portal takes him.
  struct Fall {
    Cell at;
    int32_t rows = 0;
    bool exit = false, death = false, portal = false, ok = false;
  };
  // Arriving through a portal, its far end does not send him back at once.
  Fall fall(Cell c, bool arriving = false) const {
    Fall f;
    if (blocked(c.x, c.y)) return f;
    int32_t end = kNoFall;
    if (arriving && !stops_fall(c.x, c.y, true)) {
      if (c.y + 1 < h) end = falls[idx(c) + 1];
    } else if (arriving) {
      end = c.y;
    } else {
      end = falls[idx(c)];
    }
    if (end == kNoFall) return f;
    f.at = {c.x, end};
    f.rows = end - c.y;
    f.exit = is_exit(f.at);
    f.portal = portal_here[idx(f.at)] && !(arriving && end == c.y);
    // A portal's sensor fills its cell; spikes only its lower half.
    f.death = deadly(c.x, end) && !f.portal;
    f.ok = true;
    return f;
  }

  // The sensors a move from one standing cell may touch on its way, besides
  // the portal it ends in; each is a way out of that cell of its own.
  struct Touches {
    static constexpr int32_t kMax = 16;  // far more portals than fit around one cell's moves
    size_t at[kMax];  // cell indices, left unfilled: most cells touch none
    bool sure[kMax];  // touched on a sure way
    int32_t n = 0;
    bool by_sure = true;  // whether the moves adding now are sure ones
    // `way_sure`: whether this way of touching it is a sure one.
    void add(size_t i, bool way_sure = true) {
      const bool is_sure = by_sure && way_sure;
      for (int32_t k = 0; k < n; ++k)
        if (at[k] == i) {
          sure[k] |= is_sure;
          return;
        }
      if (n < kMax) {
        sure[n] = is_sure;
        at[n++] = i;
      }
    }
    // While it lives, the touches added are sure only on a sure move.
    struct ByMove {
      Touches& t;
      bool was;
      ByMove(Touches& touches, bool sure_move) : t(touches), was(touches.by_sure) { t.by_sure = was && sure_move; }
      ~ByMove() { t.by_sure = was; }
    };
  };
  // A body centred anywhere in the open cell c, rows dy_min..dy_max around it
  // (the callers have found c `near`: this is the rare way).
  // A sensor in ground beside his column is touched only by a body pressed
  // against that ground, as he is standing and walking into it; one at a
  // corner only past open cells (ground beside him or over him keeps his body
  // from the corner); and at the top of his rise (`at_top`), one beside him
  // over a ledge only when he gets above the ledge's face. Else it is a loose
  // way.
  void touch_around(Cell c, int32_t dy_min, int32_t dy_max, Touches& t, bool exit_too = true,
                    bool at_top = false) const {
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = dy_min; dy <= dy_max; ++dy) {
        const int32_t x = c.x + dx, y = c.y + dy;
        if (!inside(x, y) || !sensor[idx(x, y)] || (!exit_too && is_exit({x, y}))) continue;
        const bool beside_in_ground = dx != 0 && solid[idx(x, y)];
        const bool over_face = at_top && dx != 0 && dy == 0 && blocked(x, y + 1);
        const bool past_ground = dx != 0 && dy != 0 && (blocked(x, c.y) || blocked(c.x, y));
        const bool way_sure = !beside_in_ground && !over_face && !past_ground;
        if (way_sure || reach != &sure) t.add(idx(x, y), way_sure);
      }
  }
  void touch_if_near(int32_t x, int32_t y, Touches& t) const {
    if (bit(near, x, y)) touch_around({x, y}, -1, 1, t);
  }
  // His centre `up` rows above his standing row in a jump, in the open cell
  // (x, y): at the top of his rise his head stays below the row above.
  void touch_risen(int32_t x, int32_t y, int32_t up, Touches& t) const {
    if (bit(near, x, y)) touch_around({x, y}, up >= rise_rows && !head_above_rise ? 0 : -1, 1, t, true, up >= rise_rows);
  }
  // Falling down column x from row y0 to row y1 (both inside). The exit beside
  // a fall is not counted: a win he must steer for in the air is no way a
  // route can promise (on level 3 the brother stands there, not a sensor).
  void touch_falling(int32_t x, int32_t y0, int32_t y1, Touches& t) const {
    if (!any_bit(near, x, y0, y1)) return;
    for (int32_t y = y0; y <= y1; ++y)
      if (bit(near, x, y)) touch_around({x, y}, -1, 1, t, false);
  }
  // Standing in c: pressed against ground beside him, and jumping in place as
  // high as he can, drifting within his column (his feet stay above the floor).
  // Every sensor either touches lies in the `near` block of a cell of his column.
  void touch_from_stand(Cell c, Touches& t) const {
    if (!any_bit(near, c.x, std::max(0, c.y - rise_rows), c.y)) return;
    for (int32_t s : {-1, 1})
      if (blocked(c.x + s, c.y) && inside(c.x + s, c.y) && sensor[idx(c.x + s, c.y)]) t.add(idx(c.x + s, c.y));
    int32_t k = 0;
    while (k < rise_rows && open(c.x, c.y - k - 1) && !lift_in_way(c.x, c.y - k - 1, c)) ++k;
    for (int32_t i = 0; i <= k; ++i) {
      const bool top = i == k;
      if (bit(near, c.x, c.y - i))
        touch_around({c.x, c.y - i}, top && !head_above_rise && k == rise_rows ? 0 : -1, i == 0 ? 0 : 1, t, true,
                     top && k == rise_rows);
    }
  }

  // Adds the move `step` (from a standing cell to step.to, an open cell) and the
  // fall after it, through a portal when the fall ends in one.
  template <class Out>
  void add(Out& out, const RouteStep& step, bool exit_on_way, double cost, Touches& t, bool sure = true) const {
    add_after(out, step, fall(step.to), exit_on_way, cost, t, sure);
  }
  // The same with the fall from step.to already found.
  template <class Out>
  void add_after(Out& out, const RouteStep& step, const Fall& f, bool exit_on_way, double cost, Touches& t,
                 bool sure = true) const {
    if (!f.ok) return;
    const int32_t up = step.from.y - f.at.y;
    if (-up > rules.max_drop) return;
    if (f.rows > 0) {
      const Touches::ByMove by(t, sure);
      touch_falling(f.at.x, step.to.y, f.at.y, t);
    }
    Succ s;
    s.sure = sure;
    // Field by field: this runs for every move of every cell searched, and a
    // whole-step copy here reads back what was just written in parts.
    RouteStep& st = s.steps[s.n_steps++];
    st.move = step.move == Move::Walk && f.rows > 0 ? Move::Drop : step.move;
    st.from = step.from;
    st.to = f.at;
    st.up = up;
    st.across = f.at.x - step.from.x;
    st.platform = step.platform;
    s.exit = exit_on_way || f.exit;
    s.death = f.death;
    s.cost = cost + 0.05 * f.rows;
    s.to = f.at;
    carried_on(s, f, out);
  }
  // Hands on s, or the journey on from the portal its fall ended in.
  template <class Out>
  void carried_on(Succ& s, const Fall& f, Out& out) const {
    if (f.portal && !s.exit && !s.death) {
      s.cost += 2;
      journey(s, f.at, out);
      return;
    }
    out(s);
  }
  // Hands on the journeys through the portal that carries him from `at`, s
  // holding the way there: where his fall after it ends, and each portal whose
  // sensor that fall may touch or end in, which carries him on. Coming out, he
  // is not carried again until his body is a cell's side from where he came
  // out (so a fall of one row to rest is no touch). Nothing when the rules
  // forbid portals, or a portal sends him on more often than any map needs.
  template <class Out>
  void journey(Succ s, Cell at, Out& out) const {
    if (!rules.portals || s.n_steps >= Succ::kMaxSteps) return;
    const Cell target = portal_target[idx(at)];
    const Fall after = fall(target, true);
    if (!after.ok || after.rows > rules.max_drop) return;
    RouteStep& st = s.steps[s.n_steps++];
    st = {Move::Portal, at, after.at, at.y - after.at.y, 0, -1};
    s.to = after.at;
    s.exit = after.exit;
    s.death = after.death;
    s.cost += 0.05 * after.rows;
    if (after.rows >= 2) {
      Touches t;
      touch_falling(target.x, target.y + 2, after.at.y, t);
      for (int32_t k = 0; k < t.n; ++k) {
        const Cell p = cell(t.at[k]);
        if (p == after.at && after.portal) continue;  // the fall's end, below
        Succ on = s;
        on.steps[on.n_steps - 1].to = p;
        on.steps[on.n_steps - 1].up = at.y - p.y;
        on.cost += 2;
        touched(on, p, out);
      }
    }
    carried_on(s, after, out);
  }

  // His body, come by the way s holds, touches the sensor in cell p: the exit's
  // ends the level, a portal's carries him.
  template <class Out>
  void touched(Succ s, Cell p, Out& out) const {
    if (!is_exit(p)) return journey(s, p, out);
    s.to = p;
    s.exit = true;
    s.death = false;
    out(s);
  }

  // The flight of a jump from the standing cell c that has risen `up` rows,
  // along the landing row towards side s, from the column `first` away on.
  // Flown by the loose ways, the moves the sure ones make too are marked sure.
  template <class Out>
  void fly(Cell c, int32_t up, int32_t s, int32_t first, bool exit_on_way, bool jumps_near, Touches& t, Out& out,
           bool sure_flight = true) const {
    const int32_t y = c.y - up;
    const int32_t top = up == 0 ? c.y - 1 : y;
    const size_t u = static_cast<size_t>(up);
    const int32_t widest = reach->across_up[u], sure_widest = sure.across_up[u];
    const int32_t wide = up == 0 ? reach->level_wide : widest;
    const int32_t sure_wide = up == 0 ? sure.level_wide : sure_widest;
    // The highest climb takes all his speed: a cell to run from behind him.
    const bool highest = up == reach->max_up;
    const bool run_up = highest && standable(c.x - s, c.y) && open(c.x - s, c.y);
    // The loose drifts after the landings of one flight cross the same cells
    // again and again: a bit per row and column away from c, once each.
    uint32_t loose_drifts[kMaxDriftRows + 1] = {};
    for (int32_t d = first; d <= wide; ++d) {
      const int32_t x = c.x + s * d;
      if (blocked(x, y)) break;
      // At the highest climb he meets the face of a ledge under this column
      // first, and gets across only with a run-up.
      const bool short_of_it = highest && ((d < sure.nearest_top && blocked(x, y + 1)) || (d > 1 && !run_up));
      if (jumps_near) {
        const Touches::ByMove by(t, sure_flight && d <= sure_wide && !short_of_it);
        touch_risen(x, y, up, t);
        if (up == 0 && open(x, y - 1)) touch_if_near(x, y - 1, t);
      }
      if (sensor[idx(x, y)] && !(up == 0 && d == 1)) {
        // Flying into a portal cell ends the flight there (over a portal in
        // the floor he may pass: a touch, found below).
        if (d <= widest && !(short_of_it && reach == &sure))
          add(out, {Move::Jump, c, {x, y}, up, s * d, -1}, exit_on_way, 3 + 1.2 * d + up, t,
              sure_flight && d <= sure_widest && !short_of_it);
        break;
      }
      exit_on_way |= is_exit({x, y});
      // Rows top..c.y of the column all open (x is inside: row y is open).
      const bool column_open = top >= 0 && open_run[idx(x, c.y)] > c.y - top;
      if (up > 0) {
        if (d <= widest && standable(x, y) && (!highest || (d >= reach->nearest_top && (run_up || reach->loose))))
          add(out, {Move::Jump, c, {x, y}, up, s * d, -1}, exit_on_way, 2 + 1.2 * d + (d == widest ? 3 : 0) + up, t,
              sure_flight && d <= sure_widest && (!highest || (d >= sure.nearest_top && run_up)));
      } else if (d > 1) {
        const Fall f = fall({x, y});
        const int32_t limit = f.ok ? across_falling(*reach, f.rows) : -1;
        if (f.ok && d <= limit) {
          const bool sure_jump = sure_flight && d <= sure_wide && d <= across_falling(sure, f.rows);
          add_after(out, {Move::Jump, c, {x, y}, 0, s * d, -1}, f, exit_on_way, 2 + 1.2 * d + (d == limit ? 3 : 0), t,
                    sure_jump);
          if (f.rows > 0 && !exit_on_way) {
            if (sure_jump) drift(sure, c, {x, y}, s, sure.level_wide - d, Move::Jump, t, out);
            if (reach != &sure) drift(*reach, c, {x, y}, s, reach->level_wide - d, Move::Jump, t, out, loose_drifts);
          }
        }
      }
      if (!column_open) break;
    }
  }

  // Walking off an edge he keeps going his way as he falls: over the first
  // rows of the fall, a column further each row at most (his walking speed
  // against gravity, as the real-physics check finds it), so he may land
  // under an overhang beside his fall or fall on from any point of that slant.
  // A row bit set per column: the columns his body may be in, falling on, by
  // offset from the column he walked into; a cell that ends the fall (ground,
  // spikes, a portal) is a way of its own and he goes on from no other.
  // The same after a jump's flight: his fall from the open cell `from` goes on
  // his way, `room` columns at most. `move` names the step.
  // The drift of the ways `r`: the loose ones, after the sure ones, add
  // moves that are not sure.
  template <class Out>
  void drift(const Reach& r, Cell c, Cell from, int32_t s, int32_t room, Move move, Touches& t, Out& out,
             uint32_t* once = nullptr) const {
    const int32_t x0 = from.x;
    if (!falls_through(x0, from.y)) return;
    const bool sure_ways = &r == &sure;
    uint32_t falling = 1;
    for (int32_t j = 1; j <= r.drift_rows() && falling; ++j) {
      const int32_t y = from.y + j;
      uint32_t next = 0;
      for (int32_t k = 0; k <= std::min(r.drift_across[static_cast<size_t>(j)], room); ++k) {
        const int32_t x = x0 + s * k;
        if (blocked(x, y)) continue;
        const bool down = (falling >> k) & 1;
        // Across from the column before: through the cell above this one or
        // the one beside it, whichever the fall goes on through.
        const bool across = k > 0 && ((((falling >> (k - 1)) & 1) && (falls_through(x, y - 1) || falls_through(x - s, y))) ||
                                      (r.loose && ((next >> (k - 1)) & 1)));
        if (!down && !across) continue;
        bool fresh = !down;
        if (fresh && once) {
          const uint32_t bit = 1u << (s * (x - c.x));
          fresh = (once[j] & bit) == 0;
          once[j] |= bit;
        }
        if (fresh) add(out, {move, c, {x, y}, 0, x - c.x, -1}, false, 30 + j, t, sure_ways);
        if (falls_through(x, y)) next |= 1u << k;
      }
      falling = next;
    }
  }

  // Every move from the standing cell `c`, handed to `out` one by one: by
  // the loose ways, each marked sure or not; by the sure ways, the sure ones.
  template <class Out>
  void each_successor(Cell c, Out&& out) const {
    if (reach != &sure) return successors(c, out);
    successors(c, [&](const Succ& s) {
      if (s.sure) out(s);
    });
  }
  template <class Out>
  void successors(Cell c, Out&& out) const {
    Touches t;
    const bool jumps_near = bit(jump_near, c.x, c.y);
    for (int32_t s : {-1, 1})
      if (open(c.x + s, c.y)) {
        add(out, {Move::Walk, c, {c.x + s, c.y}, 0, s, -1}, false, 1, t);
        if (!standable(c.x + s, c.y)) {
          drift(sure, c, {c.x + s, c.y}, s, sure.drift_rows(), Move::Drop, t, out);
          if (reach != &sure) drift(*reach, c, {c.x + s, c.y}, s, reach->drift_rows(), Move::Drop, t, out);
        }
      }
    // An open portal right above him takes every jump: the lowest hop reaches it.
    const bool portal_overhead = open(c.x, c.y - 1) && portal_here[idx(c.x, c.y - 1)];
    if (portal_overhead) add(out, {Move::Jump, c, {c.x, c.y - 1}, 1, 0, -1}, false, 3, t);
    // Jumps: he rises in his own column, then flies along the landing row; the
    // columns flown over must be open down to the take-off row (on a level or
    // downward jump, also the row above it for the arc).
    int32_t own_rise = 0;  // rows open above him, up to the highest climb
    for (int32_t up = 0; up <= reach->max_up && !portal_overhead; ++up) {
      if (up > 0 && (blocked(c.x, c.y - up) || lift_in_way(c.x, c.y - up, c))) break;
      own_rise = up;
      bool rise_exit = false;
      for (int32_t k = 1; k <= up; ++k) rise_exit |= is_exit({c.x, c.y - k});
      for (int32_t s : {-1, 1}) fly(c, up, s, 1, rise_exit, jumps_near, t, out);
    }
    // Running off an edge he takes off with his body over the drop beside him,
    // so he rises in that column: higher than his own where a ceiling stands
    // over him and not over the drop. That is a matter of a frame or two
    // between the ceiling and the drop: a loose way.
    for (int32_t s : {-1, 1}) {
      const int32_t x = c.x + s;
      if (reach == &sure || portal_overhead || own_rise == reach->max_up || !open(x, c.y) || standable(x, c.y) ||
          sensor[idx(x, c.y)])
        continue;
      bool rise_exit = is_exit({x, c.y});
      for (int32_t up = 1; up <= reach->max_up; ++up) {
        if (blocked(x, c.y - up) || lift_in_way(x, c.y - up, c) || sensor[idx(x, c.y - up)]) break;
        rise_exit |= is_exit({x, c.y - up});
        if (jumps_near) {
          const Touches::ByMove by(t, false);
          touch_risen(x, c.y - up, up, t);
        }
        if (up > own_rise) fly(c, up, s, 2, rise_exit, jumps_near, t, out, false);
      }
    }
    if (const int32_t p = ride[idx(c)]; p >= 0)
      for (const Cell& r : ride_cells[static_cast<size_t>(p)])
        if (!(r == c) && open(r.x, r.y)) {
          touch_if_near(r.x, r.y, t);
          Succ s;
          s.steps[s.n_steps++] = {Move::Ride, c, r, c.y - r.y, r.x - c.x, p};
          s.to = r;
          s.exit = is_exit(r);
          s.cost = 8;
          out(s);
        }
    if (linked[idx(c)]) {
      const int64_t k = key(c);
      const auto below = [](const std::pair<int64_t, Cell>& l, int64_t v) { return l.first < v; };
      for (auto it = std::lower_bound(links.begin(), links.end(), k, below); it != links.end() && it->first == k; ++it)
        if (open(it->second.x, it->second.y)) add(out, {Move::Ramp, c, it->second, 0, 0, -1}, false, 1, t);
    }
    if (jumps_near) touch_from_stand(c, t);
    // Reaching a portal is a way of its own, taken by a route only where no
    // plain move will do. The portal he stands in after a journey takes him
    // back once his jump has lifted him a cell's side out of it.
    for (int32_t k = 0; k < t.n; ++k) {
      const Cell p = cell(t.at[k]);
      if (p == c && blocked(c.x, c.y - 1)) continue;
      Succ s;
      s.steps[s.n_steps++] = {Move::Touch, c, p, c.y - p.y, p.x - c.x, -1};
      s.cost = 40;
      s.sure = t.sure[k];
      touched(s, p, out);
    }
  }

  // The first standing cell from a start cell that may be in the air.
  // Standing where a portal would carry him, he has just come out of one.
  std::optional<Cell> settle(Cell from) const {
    if (!inside(from.x, from.y)) return std::nullopt;
    const Fall f = fall(from, portal_here[idx(from)] != 0);
    if (!f.ok || f.death || f.portal) return std::nullopt;
    return f.at;
  }

  static constexpr int32_t kNoFall = -1;

  // env.across(-rows) for a fall of rows >= 0 (0: env.across(0)).
  static int32_t across_falling(const Reach& r, int32_t rows) {
    const auto& down = r.across_down;
    return down[static_cast<size_t>(std::min<int32_t>(rows, static_cast<int32_t>(down.size()) - 1))];
  }
  const LevelMap& map;
  JumpEnvelope env;
  RouteRules rules;
  int32_t w, h;
  std::vector<uint8_t> spikes, ramp, solid, linked, portal_here;
  std::vector<uint8_t> sensor;  // the cell holds a portal's sensor (target in portal_target)
  // By column, a bit per row: a body in the cell can touch a sensor (`near`),
  // or some jump from the cell, standing there, flies near one (`jump_near`).
  std::vector<uint64_t> near, jump_near;
  size_t words = 0;  // words per column
  int32_t rise_rows = 0;
  bool head_above_rise = false;
  std::vector<int32_t> ride;
  std::vector<int32_t> swept;  // the vertical lift whose body passes through the cell, or -1
  std::vector<int32_t> falls;  // the row where a fall from the open cell ends, or kNoFall
  std::vector<int32_t> open_run;  // open cells from this one upward without a break (0: blocked)
  std::vector<Cell> portal_target;
  std::vector<std::vector<Cell>> ride_cells;
  std::vector<std::pair<int64_t, Cell>> links;  // (cell key, the cell a ramp step leads to), sorted by key
  std::optional<Cell> exit;
  int64_t exit_index = -1;
};

RouteModel::RouteModel(const LevelMap& map, const JumpEnvelope& envelope, RouteRules rules)
    : impl_(std::make_unique<Impl>(map, envelope, rules)) {}
RouteModel::~RouteModel() = default;

std::vector<uint8_t> RouteModel::reachable(Cell from) const {
  const Impl& m = *impl_;
  std::vector<uint8_t> seen(m.cells(), 0);
  const auto first = m.settle(from);
  if (!first) return seen;
  std::vector<Cell> queue{*first};
  seen[m.idx(*first)] = 1;
  for (size_t head = 0; head < queue.size(); ++head) {
    const Cell c = queue[head];
    m.each_successor(c, [&](const Succ& s) {
      for (const auto& st : s)
        if (m.inside(st.to.x, st.to.y)) seen[m.idx(st.to)] |= 2;
      if (s.death || s.exit) return;
      if (!(seen[m.idx(s.to)] & 1)) {
        seen[m.idx(s.to)] |= 1;
        queue.push_back(s.to);
      }
    });
  }
  return seen;
}

std::optional<Route> RouteModel::route(Cell from, Cell goal) const {
  const Impl& m = *impl_;
  const auto first = m.settle(from);
  if (!first) return std::nullopt;
  const size_t n = m.cells();
  std::vector<double> dist(n, std::numeric_limits<double>::infinity());
  std::vector<std::vector<RouteStep>> via(n);
  std::vector<int64_t> prev(n, -1);
  using Item = std::pair<double, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[m.idx(*first)] = 0;
  open.push({0, m.idx(*first)});
  int64_t goal_from = -1;
  std::vector<RouteStep> goal_steps;
  double best = std::numeric_limits<double>::infinity();
  if (*first == goal || (from == goal)) return Route{from, {}};
  while (!open.empty()) {
    const auto [d, i] = open.top();
    open.pop();
    if (d > dist[i] || d >= best) continue;
    const Cell c = m.cell(i);
    m.each_successor(c, [&, d = d, i = i](const Succ& s) {
      bool hits = s.to == goal;
      for (const auto& st : s) hits |= st.to == goal;
      if (!hits && m.is_exit(goal)) hits = s.exit;
      if (hits) {
        if (d + s.cost < best) {
          best = d + s.cost;
          goal_from = static_cast<int64_t>(i);
          goal_steps.assign(s.begin(), s.end());
        }
        return;
      }
      if (s.death || s.exit) return;
      const size_t j = m.idx(s.to);
      if (d + s.cost < dist[j]) {
        dist[j] = d + s.cost;
        via[j].assign(s.begin(), s.end());
        prev[j] = static_cast<int64_t>(i);
        open.push({dist[j], j});
      }
    });
  }
  if (goal_from < 0) return std::nullopt;
  std::vector<RouteStep> steps = goal_steps;
  for (int64_t i = goal_from; i >= 0 && prev[static_cast<size_t>(i)] >= 0; i = prev[static_cast<size_t>(i)]) {
    const auto& v = via[static_cast<size_t>(i)];
    steps.insert(steps.begin(), v.begin(), v.end());
  }
  Route r{from, std::move(steps)};
  // A start in the air begins with the fall to its first standing cell.
  if (!(*first == from)) r.start = *first;
  return r;
}

namespace {

// Buffers of the checks, reused from one check to the next (the game checks
// its maps in its one thread).
struct Scratch {
  Scratch() { edges.reserve(1 << 12); }
  RouteModel::Impl::Grids grids;
  std::vector<uint8_t> seen, reached, to_exit, to_death;
  std::vector<Cell> queue;
  std::vector<uint32_t> order, exit_q, death_q, start_of, from, fill;
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // (to, from)
};
Scratch& scratch() {
  static Scratch s;
  return s;
}

// Hands a model's grids back to the scratch when the check is done.
struct GridsBack {
  RouteModel::Impl& m;
  RouteModel::Impl::Grids& g;
  ~GridsBack() { m.swap_grids(g); }
};

// Whether some route leads from the start to the exit under the model's rules:
// the same question as RouteModel::route, answered by a plain search that stops
// at the first move reaching the exit.
bool exit_reachable(const RouteModel::Impl& m, Cell start) {
  if (!m.exit) return false;
  const auto first = m.settle(start);
  if (!first) return false;
  if (*first == *m.exit || start == *m.exit) return true;
  std::vector<uint8_t>& seen = scratch().seen;
  seen.assign(m.cells(), 0);
  std::vector<Cell>& queue = scratch().queue;
  queue.assign(1, *first);
  seen[m.idx(*first)] = 1;
  bool found = false;
  for (size_t head = 0; head < queue.size() && !found; ++head)
    m.each_successor(queue[head], [&](const Succ& s) {
      if (found) return;
      // A move that ends on the exit passes it as well.
      if (s.exit) {
        found = true;
        return;
      }
      if (s.death) return;
      const size_t j = m.idx(s.to);
      if (!seen[j]) {
        seen[j] = 1;
        queue.push_back(s.to);
      }
    });
  return found;
}

// The whole assessment: a forward search from the start that keeps its moves as
// edges, then which cells reach the exit and which a death, spread backward.
MapAssessment assess_map(const LevelMap& map, int32_t level, const JumpEnvelope& envelope) {
  MapAssessment a;
  a.kinds.assign(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), Unreached);
  const Cell start{map.start_x, map.start_y};
  const RouteRules strict = rules_for_level(level, envelope);
  const bool same_rules = strict.portals && strict.max_drop == RouteRules{}.max_drop;
  Scratch& sc = scratch();
  RouteModel::Impl m(map, envelope, strict, &sc.grids);
  const GridsBack back{m, sc.grids};
  // On the brother's levels the win is his route; the cells are judged by the
  // player's own rules.
  if (!same_rules) {
    a.winnable = exit_reachable(m, start);
    m.rules = {};
  }
  const auto first = m.settle(start);
  if (!first) return a;
  // Forward: every standing cell reached, with its moves kept as edges; backward:
  // which reach the exit and which reach a death.
  const size_t n = m.cells();
  auto& reached = sc.reached;
  auto& to_exit = sc.to_exit;
  auto& to_death = sc.to_death;
  reached.assign(n, 0);
  to_exit.assign(n, 0);
  to_death.assign(n, 0);
  std::vector<uint32_t>& order = sc.order;
  order.assign(1, static_cast<uint32_t>(m.idx(*first)));
  std::vector<std::pair<uint32_t, uint32_t>>& edges = sc.edges;  // (to, from)
  edges.clear();
  auto& exit_q = sc.exit_q;
  auto& death_q = sc.death_q;
  exit_q.clear();
  death_q.clear();
  reached[order[0]] = 1;
  // Searched by the loose ways: the cells they reach are judged by the sure
  // ones too, whose moves alone are edges.
  m.reach = &m.loose;
  for (size_t head = 0; head < order.size(); ++head) {
    const uint32_t i = order[head];
    const Cell c = m.cell(i);
    if (m.is_exit(c) && !to_exit[i]) {
      to_exit[i] = 1;
      exit_q.push_back(i);
    }
    m.each_successor(c, [&](const Succ& s) {
      if (s.sure && s.exit && !to_exit[i]) {
        to_exit[i] = 1;
        exit_q.push_back(i);
      }
      if (s.sure && s.death && !to_death[i]) {
        to_death[i] = 1;
        death_q.push_back(i);
      }
      if (s.exit || s.death) return;
      const uint32_t j = static_cast<uint32_t>(m.idx(s.to));
      if (s.sure) edges.push_back({j, i});
      if (!reached[j]) {
        reached[j] = 1;
        order.push_back(j);
      }
    });
  }
  m.reach = &m.sure;
  // Predecessors of each cell, grouped by counting.
  auto& start_of = sc.start_of;
  auto& from = sc.from;
  start_of.assign(n + 1, 0);
  from.resize(edges.size());
  for (const auto& e : edges) ++start_of[e.first + 1];
  for (size_t i = 0; i < n; ++i) start_of[i + 1] += start_of[i];
  {
    std::vector<uint32_t>& fill = sc.fill;
    fill.assign(start_of.begin(), start_of.end() - 1);
    for (const auto& e : edges) from[fill[e.first]++] = e.second;
  }
  auto spread = [&](std::vector<uint32_t>& q, std::vector<uint8_t>& mark) {
    for (size_t head = 0; head < q.size(); ++head) {
      const uint32_t j = q[head];
      for (uint32_t k = start_of[j]; k < start_of[j + 1]; ++k) {
        const uint32_t i = from[k];
        if (!mark[i]) {
          mark[i] = 1;
          q.push_back(i);
        }
      }
    }
  };
  spread(exit_q, to_exit);
  if (same_rules) a.winnable = m.exit.has_value() && to_exit[order[0]];
  spread(death_q, to_death);
  for (const uint32_t i : order) {
    ++a.reached;
    const CellKind kind = to_exit[i] ? Wins : to_death[i] ? ExitLost : Trap;
    a.kinds[i] = kind;
    a.exit_lost += kind == ExitLost;
    a.traps += kind == Trap;
  }
  return a;
}

// What standing cells lead to, under the model's rules, by depth-first
// passes that find the strongly connected groups of standing cells (Tarjan's
// order: a group is finished only after every group it leads to). A group
// leads to the exit or to a death when one of its cells moves there or into a
// finished group that does. A group that leads to neither is a trap; a pass
// stops at the first. Later passes from other cells reuse the finished groups.
class Leads {
 public:
  explicit Leads(const RouteModel::Impl& m) : m_(m), sc_(scratch()), order_(sc_.order), low_(sc_.start_of),
      flags_(sc_.reached), targets_(sc_.from), group_(sc_.exit_q), loose_(sc_.death_q) {
    const size_t n = m.cells();
    order_.assign(n, 0);
    low_.resize(n);
    flags_.assign(n, 0);
    targets_.clear();
    group_.clear();
    loose_.clear();
    path_.reserve(64);
  }
  bool to_exit(Cell c) const { return (flags_[m_.idx(c)] & kExit) != 0; }
  // Follows every sure move from `first`, and from each cell a loose move
  // leads to; false at the first trap. The model searches by the loose ways.
  bool from(Cell first) {
    if (!pass_from(static_cast<uint32_t>(m_.idx(first)))) return false;
    for (size_t k = 0; k < loose_.size(); ++k)
      if (order_[loose_[k]] == 0 && !pass_from(loose_[k])) return false;
    return true;
  }

 private:
  bool pass_from(uint32_t first) {
    visit(first);
    while (!path_.empty()) {
      Frame& top = path_.back();
      const uint32_t v = top.cell;
      if (top.next < top.end) {
        const uint32_t w = targets_[top.next++];
        if (order_[w] == 0) {
          visit(w);  // may move `top`
        } else if (flags_[w] & kDone) {
          flags_[v] |= flags_[w] & (kExit | kDeath);
        } else {
          low_[v] = std::min(low_[v], order_[w]);
        }
        continue;
      }
      // All of v's moves followed: its targets, the last ones kept, are done with.
      targets_.resize(top.begin);
      path_.pop_back();
      if (low_[v] == order_[v] && !finish_group(v)) return false;
      if (!path_.empty()) {
        const uint32_t parent = path_.back().cell;
        if (flags_[v] & kDone)
          flags_[parent] |= flags_[v] & (kExit | kDeath);
        else
          low_[parent] = std::min(low_[parent], low_[v]);
      }
    }
    return true;
  }

  static constexpr uint8_t kExit = 1, kDeath = 2, kDone = 4;
  struct Frame {
    uint32_t cell, begin, next, end;  // the cell's targets: begin to end, next the one to follow
  };
  void visit(uint32_t i) {
    order_[i] = low_[i] = ++visits_;
    group_.push_back(i);
    const Cell c = m_.cell(i);
    uint8_t f = m_.is_exit(c) ? kExit : 0;
    const uint32_t begin = static_cast<uint32_t>(targets_.size());
    m_.each_successor(c, [&](const Succ& s) {
      if (!s.sure) {
        if (!s.exit && !s.death && order_[m_.idx(s.to)] == 0) loose_.push_back(static_cast<uint32_t>(m_.idx(s.to)));
        return;
      }
      f |= (s.exit ? kExit : 0) | (s.death ? kDeath : 0);
      if (!s.exit && !s.death) targets_.push_back(static_cast<uint32_t>(m_.idx(s.to)));
    });
    flags_[i] = f;
    path_.push_back({i, begin, begin, static_cast<uint32_t>(targets_.size())});
  }
  // v roots a group: the cells above it on the group stack; false when the
  // group leads nowhere.
  bool finish_group(uint32_t v) {
    uint8_t f = 0;
    for (size_t k = group_.size(); k-- > 0;) {
      f |= flags_[group_[k]];
      if (group_[k] == v) break;
    }
    f &= kExit | kDeath;
    if (f == 0) return false;
    for (;;) {
      const uint32_t u = group_.back();
      group_.pop_back();
      flags_[u] = f | kDone;
      if (u == v) break;
    }
    return true;
  }

  const RouteModel::Impl& m_;
  Scratch& sc_;
  // order: 0 unvisited, else the visit number; low as Tarjan's; flags gathered
  // per cell, and on a finished cell its group's (with kDone).
  std::vector<uint32_t>& order_;
  std::vector<uint32_t>& low_;
  std::vector<uint8_t>& flags_;
  std::vector<uint32_t>& targets_;  // successors of the cells on the path, by frame
  std::vector<uint32_t>& group_;    // Tarjan's stack of cells not yet in a finished group
  std::vector<uint32_t>& loose_;    // cells loose moves lead to, to be searched from in turn
  std::vector<Frame> path_;
  uint32_t visits_ = 0;
};

}  // namespace

MapAssessment assess(const LevelMap& map, int32_t level, const JumpEnvelope& envelope) {
  return assess_map(map, level, envelope);
}

bool playable(const LevelMap& map, int32_t level, const JumpEnvelope& envelope) {
  // The answer of assess(...): traps are judged under the player's own rules,
  // and on the brother's levels, once there are none, his route is searched.
  const Cell start{map.start_x, map.start_y};
  const RouteRules strict = rules_for_level(level, envelope);
  const bool same_rules = strict.portals && strict.max_drop == RouteRules{}.max_drop;
  Scratch& sc = scratch();
  RouteModel::Impl m(map, envelope, RouteRules{}, &sc.grids);
  const GridsBack back{m, sc.grids};
  const auto first = m.settle(start);
  if (!first) return false;
  // The cells the real body may reach by ways a little beyond the sure ones
  // are judged by the sure ways too.
  m.reach = &m.loose;
  Leads leads(m);
  if (!leads.from(*first)) return false;
  m.reach = &m.sure;
  if (same_rules) return m.exit.has_value() && leads.to_exit(*first);
  m.rules = strict;
  return exit_reachable(m, start);
}

std::string map_text(const LevelMap& map, const MapAssessment& a, const std::optional<Route>& route) {
  const size_t h = static_cast<size_t>(map.height);
  std::vector<std::string> rows(h, std::string(static_cast<size_t>(map.width), '.'));
  auto put = [&](int32_t x, int32_t y, char ch) {
    if (map.contains(x, y)) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ch;
  };
  for (int32_t x = 0; x < map.width; ++x)
    for (int32_t y = 0; y < map.height; ++y) {
      if (map.solid(x, y)) put(x, y, '#');
      const size_t i = static_cast<size_t>(x) * h + static_cast<size_t>(y);
      if (i < a.kinds.size() && a.kinds[i] == Trap) put(x, y, 'T');
      if (i < a.kinds.size() && a.kinds[i] == ExitLost) put(x, y, 'x');
    }
  for (const auto& s : map.spikes)
    for (int32_t i = 0; i < s.length; ++i) put(s.x + i, s.y, '^');
  for (const auto& p : map.platforms)
    for (int32_t i = 0; i < p.width; ++i)
      for (int32_t j = 0; j < p.height; ++j) put(p.x + i, p.y + j, '=');
  for (const auto& r : map.ramps) {
    const int32_t n = std::abs(r.length), s = r.length > 0 ? 1 : -1;
    for (int32_t i = 0; i < n; ++i) put(r.x + s * i, r.y + i, s > 0 ? '\\' : '/');
  }
  if (route)
    for (const auto& st : route->steps) {
      put(st.to.x, st.to.y, '*');
      if (st.move == Move::Jump)
        for (int32_t k = 1; k <= st.up; ++k) put(st.from.x, st.from.y - k, '*');
    }
  for (const auto& p : map.portals) {
    if (p.kind == OneWay || p.kind == TwoWay) put(p.x, p.y, 'O');
    if (p.kind == TwoWay) put(p.target_x, p.target_y, 'O');
  }
  if (const auto e = exit_cell(map)) put(e->x, e->y, 'E');
  put(map.start_x, map.start_y, 'S');
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

}  // namespace level
