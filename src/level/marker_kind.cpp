/*
 * Turns marker kinds and sides into readable names, giving the number itself as text for other
 * values, so that callers get a string for whatever they pass.
 */
#include "level/marker_kind.h"

namespace level {

std::string marker_kind_name(int32_t kind) {
  switch (kind) {
    case NormalEnter: return "NormalEnter";
    case NormalExit: return "NormalExit";
    case FailEnter: return "FailEnter";
    case FailExit: return "FailExit";
    default: return std::to_string(kind);
  }
}

std::string side_name(int32_t side) {
  switch (side) {
    case Top: return "Top";
    case Bottom: return "Bottom";
    case Left: return "Left";
    case Right: return "Right";
    default: return std::to_string(side);
  }
}

}  // namespace level
