// The scenario rooms of the scene tests.
#include "support/scene_fixture.h"

namespace {

// Columns between the two outer walls, unless a room says otherwise.
constexpr size_t kInner = 46;

test_support::RoomSketch room(const std::string& name, std::initializer_list<std::string> rows, size_t inner = kInner) {
  return {name, test_support::walled_room(inner, rows)};
}

}  // namespace

std::vector<test_support::RoomSketch> scene_rooms() {
  return {
      // A long flat room: walking, jumping, landing.
      room("flat", {"", "", "", "", "", "", "", "", "", "", "", "...................P.......................E", "=",
                    "="}),
      // A step three cells high, then a gap five cells wide to a ledge at the
      // same height: what a held jump must clear.
      room("steps", {"", "", "", "", "", "", "", "", ".............................................E",
                     "...........#####.....###################", "...........#####.....###################",
                     "..P........#####.....###################", "=", "="}),
      // A shelf to walk off.
      room("ledge", {"", "", "", "", "", "..P", "#######", "", "", "", "...........................................E",
                     "=", "="}),
      // A slope descending right into a wall.
      room("slope", {"", "", "", "", "", "...P", "", "...\\", "....\\.#", ".....\\#", "......#",
                     "...........................................E", "=", "="}),
      // A platform travelling between two walls over a pit, the start above it.
      room("platform", {"", "", "", "", "...P", "", "..#>>......#", "", "",
                        "...........................................E", "=", "="}),
      // A platform coming down on the player standing under its left end.
      room("crush", {"", "", "..vvv", "..vvv", "", "", "", "..P........................................E", "=", "="}),
      // A pit of spikes under the start.
      room("spikes", {"", "", "", "", "", ".....P", "", "", "...#.^^^^.#",
                      "...########................................E", "=", "="}),
      // Level 2 and up: a skeleton walking toward the start.
      room("meet", {"", "", "", "", "", "", "", "", "", "", "", "...K...............P.......................E", "=",
                    "="}),
      // Level 2 and up: a skeleton's floor, where the underside of a slope stops
      // it on its way right and a waypoint turns it on the left; a ghost's home
      // above the corridor of the start; the exit walled in out of reach.
      room("enemies", {"", "......................................###", "......................................#E#",
                       "......................................###", "", "", "", "...................\\",
                       "....................\\", "...........K.........\\.......G", "=", "=", ".P", "=", "="}),
      // A long hall: a portal pair on the floor of the start, the exit against the right wall.
      room("hall", {"", "", "", "", "", "", "", "", "", "", "", "..P.....O...........o........................E", "=",
                    "="}),
      // The shortest room the level rules allow: the exit 22 cells from the start.
      room("run", {"", "", "", "", "", "..P....................E", "=", "="}, 24),
  };
}
