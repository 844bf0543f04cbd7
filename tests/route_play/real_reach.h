#pragma once
// Where the real game takes the player on a seeded generated level, set against
// the route model. The level is built as the game builds it, its enemies and
// loot removed (the model knows neither), and without the systems that only
// draw; from the start, breadth-first, the player is put where
// the real body came to rest and a set of key programs (walks, standing and
// running jumps of several hold lengths, steering in the air, stepping off a
// platform) is played from there in the real systems and physics. A cell is one
// the body rests in: the cell of its centre, or the one under its feet when it
// stands on an edge. From the cells found and their moves the real verdicts
// follow: the exit reached, only a death (spikes, a crush) or neither (a trap).
#include <cstdint>
#include <string>
#include <vector>

#include "level/cell.h"
#include "route_play/flight.h"

namespace route_play {

constexpr int kNever = 1 << 20;

// One key program: the walk key `dir` for `total` frames, turned to `steer` from
// frame `steer_from` on; the jump key down from `jump_at` for `hold` frames
// (jump_at < 0: no jump); all after `wait` frames without keys (a rider
// waiting for his platform to carry him).
struct Program {
  int dir = 0, total = 0, jump_at = -1, hold = 0, steer = 0, steer_from = kNever;
  int wait = 0;

  Keys at(int f) const {
    f -= wait;
    if (f < 0 || f >= total) return {};
    return {f >= steer_from ? steer : dir, jump_at >= 0 && f >= jump_at && f < jump_at + hold};
  }
  int length() const { return wait + total; }
  std::string text() const;  // as a finding's moves say it
};

struct RealFinding {
  level::Cell cell;
  std::string what;  // the kind of disagreement and how the body got there
};

struct ReachReport {
  int32_t level = 0;
  uint64_t seed = 0;
  std::string failure;     // the level could not be built or explored
  int32_t cells = 0;       // cells the real body rested in
  int32_t wedged = 0;      // of them held in an open cell by its edges (not judged)
  bool cut = false;        // the bound on cells was met: the lack of a way is not judged
  int32_t unsettled = 0;   // cells whose real verdict is worse than the model's, not settled by the dense set
  int64_t trials = 0;      // key programs played
  int64_t frames = 0;      // frames of the game played for them
  uint64_t ends = 0;       // a fingerprint of every program's end, in order
  std::vector<RealFinding> traps;      // no way on to the exit or to a death, in the real game
  std::vector<RealFinding> unknown;    // cells the model does not reach
  std::vector<RealFinding> verdicts;   // the model's verdict differs from the real one
};

struct ReachLimits {
  // Every cell whose real verdict is worse than the model's, and every cell
  // reached from it, is tried again with a many times larger set of programs
  // before a difference counts (fewer programs can miss the one way out).
  bool dense = true;
  // Cells tried at most, breadth-first from the start; once met, only the cells
  // found and the ways found from them are judged, never the lack of a way.
  int32_t max_cells = 1 << 30;
  // Whether the systems that only draw run too; the ways are the same without them.
  bool drawing = false;
};
ReachReport explore_real(int32_t level, uint64_t seed, const ReachLimits& limits = {});

// Programs played one after another on one map, each from its place (in tiles:
// where a body's centre rests), as the exploration plays them; the end of each
// as text ("rests at (x, y)", "exit", ...). Each must end as it would alone.
struct PlacedProgram {
  double x = 0, y = 0;
  Program program;
};
std::vector<std::string> play_in_turn(int32_t level, uint64_t seed, const std::vector<PlacedProgram>& list);

// One line per finding: "level L seed S (x, y): what".
std::string report_text(const ReachReport& r);

}  // namespace route_play
