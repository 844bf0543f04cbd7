#pragma once
// Border markers of room templates and the sides they lie on. The values pair up
// by their lowest bit: an exit kind XOR 1 is the entry kind that answers it, and a
// side XOR 1 is the opposite side.
#include <cstdint>
#include <string>

namespace level {

enum MarkerKind : int32_t { NormalEnter = 0, NormalExit = 1, FailEnter = 2, FailExit = 3 };
enum Side : int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

inline int32_t opposite_dir(int32_t side) { return side ^ 1; }
inline int32_t answering_kind(int32_t exit_kind) { return exit_kind ^ 1; }

// Names as written in messages; values outside the enumeration print as numbers.
std::string marker_kind_name(int32_t kind);
std::string side_name(int32_t side);

}  // namespace level
