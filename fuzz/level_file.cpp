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
    // The frame count of the tilesets our levels are drawn with.
    const level::LevelTiles tiles{6, 48};
    level::level_file_map(path, tiles);
    // A file that builds fits the map and its tileset.
    if (t.width < 1 || t.height < 1 || t.width > level::kLevelSize || t.height > level::kLevelSize)
      fuzz::fail("size accepted", text);
    const size_t cells = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
    if (t.specials.size() != cells || t.background.size() != cells) fuzz::fail("layer length accepted", text);
    for (const int32_t b : t.background)
      if (b + 16 > tiles.frames) fuzz::fail("background beyond the tileset accepted", text);
  } catch (const ECS::Error& e) {
    if (std::string(e.what()).find(path) == std::string::npos) fuzz::fail(std::string("message: ") + e.what(), text);
  }
  return 0;
}
