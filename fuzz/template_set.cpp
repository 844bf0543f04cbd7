// A set of room templates (the input split at lines "----" into up to four
// files): collecting, the set check, and one generation from a fixed seed
// either give a level map or fail with an error; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/error.h"
#include "fuzz_support.h"
#include "game/random.h"
#include "level/level_generation.h"
#include "level/level_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    std::cout.setstate(std::ios::failbit);
    return true;
  }();
  (void)quiet;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string folder = fuzz::scratch() + "set/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string_view> parts;
  for (size_t from = 0; parts.size() < 4;) {
    const size_t cut = input.find("\n----\n", from);
    parts.push_back(input.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
    if (cut == std::string_view::npos) break;
    from = cut + 6;
  }
  for (size_t i = 0; i < parts.size(); ++i) fuzz::write_file(folder + "room" + std::to_string(i) + ".json", parts[i]);

  rng::seed(7, 11);
  level::LevelGenerator g(100, folder);
  try {
    g.load_templates();
    g.check_templates();
  } catch (const ECS::Error&) {
    return 0;
  }
  try {
    for (int i = 0; i < 20; ++i) g.generate_route(i < 10 ? 1 : 0);
    // Rooms keep off the outer ring and never overlap.
    std::vector<char> taken(100 * 100, 0);
    for (const auto& r : g.placed_rooms) {
      const auto& t = g.template_of(r);
      if (r.x < 1 || r.y < 1 || r.x + t.width >= 100 || r.y + t.height >= 100)
        fuzz::fail("room outside the border", std::string(input));
      for (int32_t y = r.y; y < r.y + t.height; ++y)
        for (int32_t x = r.x; x < r.x + t.width; ++x)
          if (taken[static_cast<size_t>(y * 100 + x)]++) fuzz::fail("rooms overlap", std::string(input));
    }
    level::generate_level_map(folder, 1, nullptr, 0, level::LevelTiles{6, 48});
  } catch (const ECS::Error&) {
  }
  return 0;
}
