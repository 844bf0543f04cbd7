#pragma once
// Reading level files: the whole file's text, and the fast reader of the plain
// form our files have. The general reader of any JSON text is level/json_value.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace level {

// A 100 x 100 level takes well under a tenth of this even written out loosely.
constexpr uintmax_t kMaxFileBytes = 4u << 20;

// The whole file; a missing, unreadable or oversized file, or one that is no
// regular file after links (a folder, a device, a FIFO), raises an error naming
// the path and the cause. The limit counts the bytes read, whatever size the
// file claims.
std::string read_text_file(const std::string& path, uintmax_t limit = kMaxFileBytes);

}  // namespace level

namespace level {

// What the level readers take from a level file, read by a fast parser when the
// file has the plain form our files have: one JSON object whose "width",
// "height" and "layers" appear once each, the width and height 32-bit integers,
// at least two layers whose first two are objects with one "name" string and one
// "data" array of 32-bit integers. Any other text (a fault included) gives
// nullopt, and the general reader (level/json_value.h) decides and names the fault.
struct PlainLevelFile {
  struct Layer {
    std::string name;
    std::vector<int32_t> data;
  };
  int32_t width = 0, height = 0;
  Layer layers[2];
};
std::optional<PlainLevelFile> read_plain_level_file(const std::string& text);

}  // namespace level
