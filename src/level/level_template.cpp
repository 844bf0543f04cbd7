/*
 * Loads a level template from a JSON file, checks it against the map and tileset it is meant for,
 * and builds its left-right mirror image. Loading tries a narrow reader first and the general JSON
 * parser second, and both paths shift the file's numbers alike. Cells lie row by row, so index and
 * position convert through the width, which must be set before the start and exit are looked up.
 */
#include "level/level_template.h"

#include "ecs/checked.h"
#include "ecs/error.h"
#include "level/json_read.h"
#include "level/json_value.h"

namespace level {

namespace {

int32_t cell_in(const std::vector<int32_t>& data, int32_t width, int32_t x, int32_t y, const std::string& name) {
  // Computed in 64 bits, as y * width could overflow int32_t before the bounds test sees it.
  const int64_t i = static_cast<int64_t>(y) * width + x;
  if (i < 0 || i >= static_cast<int64_t>(data.size()))
    throw ECS::Error(name + ": cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies beyond the layer data");
  return data[static_cast<size_t>(i)];
}

// First index holding the code, split into column and row.
bool find_code(const LevelTemplate& t, int32_t wanted, int32_t& x, int32_t& y) {
  // When no cell matches, x and y keep the values they came with.
  for (size_t i = 0; i < t.specials.size(); ++i) {
    if (t.specials[i] != wanted) continue;
    // Guards the divisions below. It is reached only on a match, so a layer without the code
    // passes with any width.
    if (t.width <= 0) throw ECS::Error(t.name + ": width must be above 0 in a file with a start or exit cell");
    // With width 10, index 23 gives column 3 and row 2.
    x = static_cast<int32_t>(static_cast<int64_t>(i) % t.width);
    y = checked::to<int32_t>(static_cast<int64_t>(i) / t.width);
    return true;
  }
  return false;
}

// Codes that lean or end to one side trade places with their partner, so flipping twice restores
// them.
int32_t mirrored_code(int32_t c) {
  switch (c) {
    case code::SlopeRight: return code::SlopeLeft;
    case code::SlopeLeft: return code::SlopeRight;
    case code::PlatformLeft: return code::PlatformRight;
    case code::PlatformRight: return code::PlatformLeft;
    default: return c;
  }
}

int32_t mirrored_background(int32_t b) { return b == 5 ? 6 : b == 6 ? 5 : b; }

}  // namespace

LevelTemplate LevelTemplate::load(const std::string& path) {
  try {
    const std::string text = read_text_file(path);
    if (std::optional<PlainLevelFile> plain = read_plain_level_file(text)) {
      LevelTemplate t;
      t.specials = std::move(plain->layers[0].data);
      // Raw 0 stays 0 and raw 1 becomes 0 too; raw 5 becomes 4.
      for (int32_t& raw : t.specials) raw = raw == 0 ? 0 : checked::sub<int32_t>(raw, 1);
      t.background = std::move(plain->layers[1].data);
      // Raw 33 becomes 1, while raw 1 to 31 come out negative.
      for (int32_t& raw : t.background) raw = raw == 0 ? 0 : checked::sub<int32_t>(raw, 32);
      t.width = plain->width;
      t.height = plain->height;
      t.name = path;
      // The result is ignored: a template without this cell loads too, keeping its default start.
      find_code(t, code::Start, t.start_x, t.start_y);
      find_code(t, code::Exit, t.exit_x, t.exit_y);
      return t;
    }
    // Reached when the narrow reader returns nothing. The shifts here must match those above, or a
    // template would depend on which reader took it.
    const nlohmann::json doc = parse_json(text);
    LevelTemplate t;
    const auto& layers = json_member(doc, "layers");
    for (const auto& v : json_array(json_member(json_element(layers, 0), "data"))) {
      const int32_t raw = json_i32(v);
      t.specials.push_back(raw == 0 ? 0 : checked::sub<int32_t>(raw, 1));
    }
    for (const auto& v : json_array(json_member(json_element(layers, 1), "data"))) {
      const int32_t raw = json_i32(v);
      t.background.push_back(raw == 0 ? 0 : checked::sub<int32_t>(raw, 32));
    }
    t.width = json_i32(json_member(doc, "width"));
    t.height = json_i32(json_member(doc, "height"));
    t.name = path;
    find_code(t, code::Start, t.start_x, t.start_y);
    find_code(t, code::Exit, t.exit_x, t.exit_y);
    return t;
  } catch (const ECS::Error& e) {
    const std::string what = e.what();
    if (what.find(path) != std::string::npos) throw;  // already names the file
    throw ECS::Error(path + ": " + what);
  }
}

void LevelTemplate::check_fits(const char* what, int32_t max_width, int32_t max_height, int32_t map_height,
                               const LevelTiles& tiles) const {
  const auto fault = [&](const std::string& why) { return ECS::Error(name + ": " + why); };
  // Comes first, since the cell count and the divisions by width below need positive sizes.
  if (width < 1 || height < 1 || width > max_width || height > max_height)
    throw fault(std::string(what) + " may have from 1 x 1 to " + std::to_string(max_width) + " x " +
                std::to_string(max_height) + " cells, this one has " + std::to_string(width) + " x " +
                std::to_string(height));
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  const auto check_length = [&](const std::vector<int32_t>& data, const char* layer) {
    if (data.size() != cells)
      throw fault(std::string("layer ") + layer + " holds " + std::to_string(data.size()) + " values, not width x height = " +
                  std::to_string(width) + " x " + std::to_string(height) + " = " + std::to_string(cells));
  };
  check_length(specials, "0 (Specials)");
  check_length(background, "1 (Background)");
  const auto cell = [&](size_t i) {
    return "cell (" + std::to_string(i % static_cast<size_t>(width)) + ", " +
           std::to_string(i / static_cast<size_t>(width)) + ")";
  };
  for (size_t i = 0; i < cells; ++i) {
    // A background number b is drawn as tile b + 16, frame b + 15 of the tileset.
    const int64_t b = background[i];
    // Zero and negative numbers skip this test. With 100 frames, 84 passes (84 + 16 = 100) and 85
    // is refused.
    if (b > 0 && b + 16 > tiles.frames)
      throw fault(cell(i) + ": background " + std::to_string(b) + " (file value " + std::to_string(b + 32) +
                  ") is beyond the " + std::to_string(tiles.frames) + " frames of tileset " +
                  std::to_string(tiles.tileset) + " the level is drawn with");
    // Applies only to templates that reach the map's last row: with map_height 20, that is row 19.
    if (height >= map_height && i / static_cast<size_t>(width) == static_cast<size_t>(map_height) - 1 &&
        (specials[i] == code::SlopeRight || specials[i] == code::SlopeLeft))
      throw fault(cell(i) + ": a slope piece on the level's last row (a slope needs the cell below it)");
  }
}

LevelTemplate LevelTemplate::flipped() const {
  LevelTemplate f;
  f.name = name + " (flipped)";
  f.width = width;
  f.height = height;
  // With width 10, a start in column 3 moves to column 6.
  f.start_x = checked::sub<int32_t>(checked::sub<int32_t>(width, 1), start_x);
  f.start_y = start_y;
  auto mirror = [&](const std::vector<int32_t>& src, int32_t (*swap)(int32_t)) {
    std::vector<int32_t> out(src.size());
    // Stops the modulo by zero below; an empty layer passes and stays empty.
    if (!src.empty() && width <= 0) throw ECS::Error(name + ": width must be above 0 in a room template");
    for (size_t i = 0; i < src.size(); ++i) {
      const int32_t x = static_cast<int32_t>(static_cast<int64_t>(i) % width);
      const int32_t y = static_cast<int32_t>(static_cast<int64_t>(i) / width);
      // With width 10, column 0 reads column 9. A partly filled last row throws here: of 15
      // values, index 10 would read index 19.
      out[i] = swap(cell_in(src, width, width - 1 - x, y, name));
    }
    return out;
  };
  f.specials = mirror(specials, mirrored_code);
  f.background = mirror(background, mirrored_background);
  return f;
}

void LevelTemplate::beyond_data(int32_t x, int32_t y) const {
  throw ECS::Error(name + ": cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies beyond the layer data");
}

}  // namespace level
