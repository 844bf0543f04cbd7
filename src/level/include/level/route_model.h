#pragma once
// Where the player can go in a level map, cell by cell: walking, drops (going
// on his way as he falls), jumps within an envelope measured with the real
// physics (rising over the drop beside him when he runs off an edge), riding moving platforms,
// walking along ramps and passing through portals, wherever his body can touch
// one (inside ground beside him, in a ceiling he jumps to, under his feet). From level 4 on a route must
// also keep the brother: no fall deeper than he follows, no portal (he does not
// travel through them).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/cell.h"
#include "level/level_map.h"

namespace level {

// How far the player gets from a standing cell, in whole cells. The player
// stands in cell (x, y) when the cell below holds him.
struct JumpEnvelope {
  // across_up[u]: the widest jump, in columns from the take-off cell to the
  // landing cell, that lands u rows higher (u = 0: on the same row). Its size
  // minus one is the highest climb.
  std::vector<int32_t> across_up;
  // across_down[d - 1]: the widest jump landing d rows lower; deeper landings use
  // the last entry.
  std::vector<int32_t> across_down;
  // The nearest landing of a jump to the highest climb, in columns from the
  // take-off cell: a ledge nearer stands in his way, he meets its face before
  // he is above it.
  int32_t nearest_top = 1;
  // The deepest fall, in rows, after which the brother still follows the player.
  int32_t brother_drop = 0;
  // The player's body against the cells, in pixels, for the portals he touches
  // (a portal's sensor covers its whole cell, and his head gets into the lowest
  // cell of a ceiling): the cell's side, his body's radius and the highest rise
  // of its centre in a held jump.
  struct Body {
    double tile = 64, radius = 20, rise = 0;
    friend bool operator==(const Body&, const Body&) = default;
  } body;

  int32_t max_up() const { return static_cast<int32_t>(across_up.size()) - 1; }
  int32_t across(int32_t up) const;  // up < 0: rows down
  friend bool operator==(const JumpEnvelope&, const JumpEnvelope&) = default;
};

// The envelope of our tuning record (assets/tuning.json), measured with the real
// physics; a test measures it afresh and compares.
JumpEnvelope tuned_envelope();

enum class Move : int32_t {
  Walk,    // one column left or right on the same row
  Jump,    // `up` rows up (negative: down) and `across` columns, the key held as needed
  Drop,    // walk off an edge and fall `-up` rows, `across` columns on (he keeps his way
           // over the first rows of the fall)
  Ride,    // stand on platform `platform` until it carries him to `to`, then step off there
  Ramp,    // along a ramp, one column and one row
  Portal,  // enter a teleport at `from`, come out at `to` (never on a brother route)
  Touch,   // from the standing cell `from`, reach the portal in cell `to` with his
           // body (jumping up to it, pressing against it); a Portal step follows
};
const char* move_name(Move m);

struct RouteStep {
  Move move = Move::Walk;
  Cell from;
  Cell to;
  int32_t up = 0;        // to.y measured upward: from.y - to.y
  int32_t across = 0;    // to.x - from.x (a portal: 0)
  int32_t platform = -1; // index into LevelMap::platforms for Ride
};

struct Route {
  Cell start;
  std::vector<RouteStep> steps;  // steps[i].from is start for i = 0, else steps[i - 1].to
};

struct RouteRules {
  bool portals = true;
  int32_t max_drop = 1 << 30;  // deepest fall or downward jump allowed, rows
};
// Level 4 and 5: the brother's rules; other levels: the player alone.
RouteRules rules_for_level(int32_t level, const JumpEnvelope& envelope);

// The final portal's cell, or nullopt when the map has none.
std::optional<Cell> exit_cell(const LevelMap& map);

// The cells a walker passes over a ramp in order, from the cell before its upper
// end, down its slope cells, to the cell beside its lower end.
std::vector<Cell> ramp_walk(const Ramp& ramp);

class RouteModel {
 public:
  RouteModel(const LevelMap& map, const JumpEnvelope& envelope, RouteRules rules = {});
  ~RouteModel();
  RouteModel(const RouteModel&) = delete;
  RouteModel& operator=(const RouteModel&) = delete;

  // Every cell the player passes or stands in starting from `from`, as a
  // width x height grid, column first (index x * height + y), nonzero = reached.
  std::vector<uint8_t> reachable(Cell from) const;
  // A route of the fewest, easiest steps from `from` to `goal`. `goal` counts as
  // reached when the player stands in it or passes through it.
  std::optional<Route> route(Cell from, Cell goal) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Kinds of the cells of one map, for the quality figures and the map print.
enum CellKind : uint8_t {
  Unreached = 0,
  Wins = 1,      // reached from the start, the exit can be reached from here
  ExitLost = 2,  // reached, the exit is gone, a death (spikes) is not
  Trap = 3,      // reached, neither the exit nor a death can be reached
};

struct MapAssessment {
  bool winnable = false;  // a route from the start to the exit under the level's rules
  int32_t reached = 0, exit_lost = 0, traps = 0;  // counted over standing cells
  std::vector<uint8_t> kinds;  // CellKind per standing cell, grid as reachable()
};
// Winnable under rules_for_level(level); traps and exit-lost cells under the
// player's own rules (a lost brother is the player's choice, not a trap). The
// cells judged are those reached from the start by the sure ways a route takes
// or by loose ways a little beyond them that the real body may find (a column
// further, a longer drift, climbs that take a frame's timing); each is judged
// by the sure ways alone.
MapAssessment assess(const LevelMap& map, int32_t level, const JumpEnvelope& envelope);
// The same answer as assess(...).winnable && traps == 0, found with less work:
// one pass that stops at the first trap.
bool playable(const LevelMap& map, int32_t level, const JumpEnvelope& envelope);

// The map as text, one line per row: '#' ground, '^' spikes, '=' platform,
// '/' '\' ramps, 'O' portal, 'E' exit, 'S' start, '*' route, 'T' trap cell,
// 'x' exit-lost cell, '.' empty.
std::string map_text(const LevelMap& map, const MapAssessment& a, const std::optional<Route>& route);

}  // namespace level
