// Collecting the room templates of the level folder: the layer check with its
// warning lines, and the index record of each file.
#include <filesystem>
#include <iostream>

#include "ecs/error.h"
#include "level/json_read.h"
#include "level/json_value.h"
#include "level/level_generator.h"

namespace level {

namespace {

// A string yields its bare text; any other value yields its JSON form, so the message can show a
// name of 7 or null as well.
std::string as_text(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Testing is_string first keeps get<std::string> from throwing nlohmann's own type error on a
// number, say; both faults end in the same message with the found value attached.
void check_layer_name(const nlohmann::json& layer, const char* wanted, const char* message) {
  const auto& name = json_member(layer, "name");
  if (!name.is_string() || name.get<std::string>() != wanted) throw ECS::Error(message + as_text(name));
}

template <typename Valid>
void check_layer_data(const nlohmann::json& layer, const char* message, Valid valid) {
  for (const auto& v : json_array(json_member(layer, "data"))) {
    const int32_t value = json_i32(v);
    if (!valid(value)) throw ECS::Error(message + std::to_string(value));
  }
}

}  // namespace

// The messages count layers in two ways, names from 1 and data from 0, so "wrong layer2 name" and
// "wrong layer1 data" both speak of layers[1]. The size test must come first, as indexing a const
// JSON array past its end is undefined.
void LevelGenerator::check_template_layers(const nlohmann::json& doc) {
  const auto& layers = json_array(json_member(doc, "layers"));
  if (layers.size() < 2) throw ECS::Error("not enough layers");
  check_layer_name(layers[0], "Specials", "wrong layer1 name: ");
  check_layer_name(layers[1], "Background", "wrong layer2 name: ");
  check_layer_data(layers[0], "wrong layer0 data: ", [](int32_t v) { return v >= 0 && v <= 32; });
  check_layer_data(layers[1], "wrong layer1 data: ", [](int32_t v) { return v == 0 || (v >= 33 && v <= 64); });
}

// File names are appended to folder as it stands, so folder has to end in its separator. The list
// is complete before the first file is loaded, and an error thrown for one file ends the whole
// load.
void LevelGenerator::load_templates() {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return;  // no folder: no templates; the template check reports it
  std::vector<std::string> paths;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    // The length test guards the unsigned name.size() - 5, which would wrap for a shorter name.
    // The comparison is case-sensitive: "a.json" is taken, "a.JSON" is skipped.
    if (name.empty() || name[0] == '.' || name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
    paths.push_back(folder + name);
  }
  for (const auto& path : paths)
    if (path != folder + "intro.json") load_template_file(path);
}

namespace {

// The layer check on a file of the plain form: the same tests in the same order
// as check_template_layers, with the same messages.
void check_plain_layers(const PlainLevelFile& file) {
  if (file.layers[0].name != "Specials") throw ECS::Error("wrong layer1 name: " + file.layers[0].name);
  if (file.layers[1].name != "Background") throw ECS::Error("wrong layer2 name: " + file.layers[1].name);
  for (const int32_t v : file.layers[0].data)
    if (!(v >= 0 && v <= 32)) throw ECS::Error("wrong layer0 data: " + std::to_string(v));
  for (const int32_t v : file.layers[1].data)
    if (!(v == 0 || (v >= 33 && v <= 64))) throw ECS::Error("wrong layer1 data: " + std::to_string(v));
}

}  // namespace

// A fault found by the layer check only prints a line, and loading goes on with the same data. An
// ECS::Error from reading, parsing or the size check goes to the caller instead, with the path in
// its message.
void LevelGenerator::load_template_file(const std::string& path) {
  const std::string text = [&] {
    try {
      return read_text_file(path);
    } catch (const ECS::Error& e) {
      const std::string what = e.what();
      if (what.find(path) != std::string::npos) throw;  // already names the file
      throw ECS::Error(path + ": " + what);
    }
  }();
  // Our files are read straight from the text; anything else goes through the
  // general JSON reader, which words its own faults.
  if (const std::optional<PlainLevelFile> plain = read_plain_level_file(text)) {
    try {
      check_plain_layers(*plain);
    } catch (const std::exception& e) {
      std::cout << path << ": " << e.what() << std::endl;
    }
    add_template(path, plain->width, plain->height, plain->layers[0].data);
    return;
  }
  const nlohmann::json doc = [&] {
    try {
      return parse_json(text);
    } catch (const ECS::Error& e) {
      throw ECS::Error(path + ": " + e.what());
    }
  }();
  try {
    check_template_layers(doc);
  } catch (const std::exception& e) {
    std::cout << path << ": " << e.what() << std::endl;
  }
  std::vector<int32_t> values;
  int32_t width = 0, height = 0;
  try {
    width = json_i32(json_member(doc, "width"));
    height = json_i32(json_member(doc, "height"));
    check_room_size(path, width, height);
    for (const auto& v : json_array(json_member(json_element(json_member(doc, "layers"), 0), "data")))
      values.push_back(json_i32(v));
  } catch (const ECS::Error& e) {
    const std::string what = e.what();
    if (what.find(path) != std::string::npos) throw;
    throw ECS::Error(path + ": " + what);
  }
  add_template(path, width, height, values);
}

void LevelGenerator::check_room_size(const std::string& path, int32_t width, int32_t height) const {
  // Rooms keep off the level's outer ring; a larger one could never be placed.
  const int32_t most = size - 2;
  // With size 10 a room may be up to 8 x 8; placed at (1, 1) it covers 1 to 8 and leaves 0 and 9
  // free.
  if (width < 1 || height < 1 || width > most || height > most)
    throw ECS::Error(path + ": a room template may have from 1 x 1 to " + std::to_string(most) + " x " +
                     std::to_string(most) + " cells, this one has " + std::to_string(width) + " x " +
                     std::to_string(height));
}

void LevelGenerator::add_template(const std::string& path, int32_t width, int32_t height,
                                  const std::vector<int32_t>& layer0) {
  try {
    check_room_size(path, width, height);
    TemplateInfo info(width, height);
    std::vector<int32_t> kinds;
    kinds.reserve(layer0.size());
    // Values from 29 up become marker kinds counted from 0 (29 gives 0, 32 gives 3); lower ones
    // become -1, which read_border_markers passes over.
    for (const int32_t value : layer0) kinds.push_back(value >= 29 ? value - 29 : -1);
    // The path has to be set before the markers are read, because read_border_markers puts it into
    // its message; the catch below finds it there and does not prefix it twice.
    info.path = path;
    info.read_border_markers(kinds);
    templates.push_back(std::move(info));
  } catch (const ECS::Error& e) {
    const std::string what = e.what();
    if (what.find(path) != std::string::npos) throw;
    throw ECS::Error(path + ": " + what);
  }
}

}  // namespace level
