#pragma once
// Where the real game takes the player on a seeded generated level, set against
// the route model. The level is built as the game builds it, its enemies removed
// (the model knows none); from the start, breadth-first, the player is put where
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

namespace route_play {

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
};
ReachReport explore_real(int32_t level, uint64_t seed, const ReachLimits& limits = {});

// One line per finding: "level L seed S (x, y): what".
std::string report_text(const ReachReport& r);

}  // namespace route_play
