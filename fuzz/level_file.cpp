// The level file reader and what a whole level file goes through: any bytes
// either load, mirror and stamp into a level map, or fail with an error that
// names the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ecs/error.h"
#include "fuzz_support.h"
#include "level/level_generation.h"
#include "level/level_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::scratch() + "level.json";
  fuzz::write_file(path, text);
  try {
    const level::LevelTemplate t = level::LevelTemplate::load(path);
    if (t.name != path) fuzz::fail("name " + t.name, text);
    try {
      const level::LevelTemplate back = t.flipped().flipped();
      if (back.specials != t.specials || back.background != t.background) fuzz::fail("mirrored twice differs", text);
    } catch (const ECS::Error& e) {
      if (std::string(e.what()).find(path) == std::string::npos) fuzz::fail(std::string("mirror: ") + e.what(), text);
    }
    level::level_file_map(path);
  } catch (const ECS::Error& e) {
    if (std::string(e.what()).find(path) == std::string::npos) fuzz::fail(std::string("message: ") + e.what(), text);
  }
  return 0;
}
