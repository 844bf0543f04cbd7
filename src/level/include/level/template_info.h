#pragma once
// The index of one room template: its size, its path and the border markers on
// each of its four sides, which tell the route generator where a room can be
// entered or left and by which kind of passage.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level/marker_kind.h"

namespace level {

class LevelGenerator;

struct TemplateMarker {
  int32_t kind;      // MarkerKind (values above 3 are kept as read)
  int32_t position;  // column for Top and Bottom, row for Left and Right, unmirrored
  friend bool operator==(const TemplateMarker&, const TemplateMarker&) = default;
};

struct TemplateInfo {
  TemplateInfo(int32_t w, int32_t h) : width(w), height(h) {}

  int32_t width;
  int32_t height;
  std::string path;
  std::array<std::vector<TemplateMarker>, 4> markers;  // indexed by Side
  mutable std::optional<bool> startable;

  // At least 2 x 2 cells with a NormalEnter on some side; computed once.
  bool is_startable() const;
  bool offers(int32_t side, int32_t kind) const;
  bool offers_anywhere(int32_t kind) const;
  // (Side, MarkerKind) pairs offered; Left and Right count for both, as mirroring
  // can turn either edge into either side.
  std::set<std::pair<int32_t, int32_t>> marker_set() const;
  bool fits(int32_t x, int32_t y, const LevelGenerator& generator) const;
  // Cell of a marker relative to the room's top-left cell, for the side on which
  // it lies in the placed orientation.
  std::pair<int32_t, int32_t> marker_offset(int32_t side, int32_t position, bool flipped) const;

  // Reads the border markers from the per-cell marker kinds (-1: no marker),
  // given row by row.
  void read_border_markers(const std::vector<int32_t>& kinds);
};

}  // namespace level
