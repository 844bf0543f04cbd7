#pragma once
// One cell of a level grid: x is the column (growing right), y the row (growing down).
#include <cstdint>

namespace level {

struct Cell {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace level
