/*
 * Records which marker kinds a room template offers on each side, and tests whether the room can
 * go at a given place in the level. read_border_markers fills the marker lists from the border
 * cells and has to run before the queries, which only search those lists. The placement test
 * relies on the generator for the level size and the rooms already there.
 */
#include "level/template_info.h"

#include "ecs/error.h"
#include "level/level_generator.h"

namespace level {

// The first answer is kept, so asking before the markers are read would fix it at false.
bool TemplateInfo::is_startable() const {
  if (!startable) startable = width >= 2 && height >= 2 && offers_anywhere(NormalEnter);
  return *startable;
}

bool TemplateInfo::offers(int32_t side, int32_t kind) const {
  for (const auto& m : markers.at(static_cast<size_t>(side)))
    if (m.kind == kind) return true;
  return false;
}

bool TemplateInfo::offers_anywhere(int32_t kind) const {
  for (int32_t s = Top; s <= Right; ++s)
    if (offers(s, kind)) return true;
  return false;
}

std::set<std::pair<int32_t, int32_t>> TemplateInfo::marker_set() const {
  std::set<std::pair<int32_t, int32_t>> out;
  for (const auto& m : markers[Top]) out.insert({Top, m.kind});
  for (const auto& m : markers[Bottom]) out.insert({Bottom, m.kind});
  // A kind found on either of these sides is entered for both, so the set does not tell left from
  // right.
  for (int32_t s : {Left, Right})
    for (const auto& m : markers[static_cast<size_t>(s)]) {
      out.insert({Left, m.kind});
      out.insert({Right, m.kind});
    }
  return out;
}

bool TemplateInfo::fits(int32_t x, int32_t y, const LevelGenerator& g) const {
  if (x < 1 || y < 1) return false;
  // With size 10 and width 3, x may be 1 to 6: at 6 the room covers 6 to 8 and column 9 stays
  // free.
  if (static_cast<int64_t>(x) + width >= g.size || static_cast<int64_t>(y) + height >= g.size) return false;
  return !g.overlaps(x, y, width, height);
}

std::pair<int32_t, int32_t> TemplateInfo::marker_offset(int32_t side, int32_t p, bool flipped) const {
  switch (side) {
    // Flipping mirrors the column: with width 5, position 1 becomes 3.
    case Top: return {flipped ? width - 1 - p : p, 0};
    case Bottom: return {flipped ? width - 1 - p : p, height - 1};
    case Left: return {0, p};
    case Right: return {width - 1, p};
    default: throw ECS::Error(LevelGenerator::bad_side_message(side));
  }
}

void TemplateInfo::read_border_markers(const std::vector<int32_t>& kinds) {
  const int32_t w = width, h = height;
  auto kind_at = [&](int32_t x, int32_t y) {
    const int64_t i = static_cast<int64_t>(y) * w + x;
    if (i < 0 || i >= static_cast<int64_t>(kinds.size()))
      throw ECS::Error(path + ": cell (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") lies beyond the layer data");
    return kinds[static_cast<size_t>(i)];
  };
  auto is_entry = [](int32_t k) { return k == NormalEnter || k == FailEnter; };
  // Corners are left to the column loop below, which lists an entry there under the left or right
  // side too.
  for (int32_t r = 1; r <= h - 2; ++r) {
    if (int32_t k = kind_at(0, r); k >= 0) markers[Left].push_back({k, r});
    if (int32_t k = kind_at(w - 1, r); k >= 0) markers[Right].push_back({k, r});
  }
  for (int32_t c = 0; c < w; ++c) {
    if (int32_t k = kind_at(c, 0); k >= 0) {
      if (k != NormalExit) markers[Top].push_back({k, c});
      if (c == 0 && is_entry(k)) markers[Left].push_back({k, 0});
      if (c == w - 1 && is_entry(k)) markers[Right].push_back({k, 0});
    }
    if (int32_t k = kind_at(c, h - 1); k >= 0) {
      markers[Bottom].push_back({k, c});
      if (c == 0 && is_entry(k)) markers[Left].push_back({k, h - 1});
      if (c == w - 1 && is_entry(k)) markers[Right].push_back({k, h - 1});
    }
  }
}

}  // namespace level
