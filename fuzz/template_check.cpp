// One room template: the layer check either passes or gives one of its five
// messages (or a reader error), and indexing the file afterwards either gives
// its record or fails naming the file. A failed check is a warning only.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "ecs/error.h"
#include "fuzz_support.h"
#include "level/json_value.h"
#include "level/level_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    std::cout.setstate(std::ios::failbit);  // the warning lines
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc;
  try {
    doc = level::parse_json(text);
  } catch (const ECS::Error&) {
    return 0;
  }
  try {
    level::LevelGenerator::check_template_layers(doc);
  } catch (const ECS::Error&) {
    // Fine: its own messages or the strict reader's.
  } catch (const std::exception& e) {
    fuzz::fail(std::string("foreign error from the check: ") + e.what(), text);
  }
  const std::string path = fuzz::scratch() + "room.json";
  fuzz::write_file(path, text);
  level::LevelGenerator g(100, fuzz::scratch());
  try {
    g.load_template_file(path);
    if (g.templates.size() != 1 || g.templates[0].path != path) fuzz::fail("no record", text);
    const auto& t = g.templates[0];
    if (t.width < 1 || t.height < 1 || t.width > 98 || t.height > 98) fuzz::fail("room size accepted", text);
    for (int side = 0; side < 4; ++side)
      for (const auto& m : t.markers[side]) {
        const int32_t limit = side < 2 ? t.width : t.height;
        if (m.position < 0 || m.position >= limit) fuzz::fail("marker off the border", text);
      }
    t.is_startable();
  } catch (const ECS::Error& e) {
    if (std::string(e.what()).find(path) == std::string::npos) fuzz::fail(std::string("message: ") + e.what(), text);
  }
  return 0;
}
