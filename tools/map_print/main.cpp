// Prints a seeded generated level as text with the route model's marks: the
// route from the start to the exit ('*'), trap cells ('T') and exit-lost cells
// ('x'). Seeding as the tests do: rng::seed(seed, level) before the build.
//   map_print <level 1-5> <seed> [levels folder]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "game/random.h"
#include "level/level_generation.h"
#include "level/route_model.h"

namespace {

// Accepts text only if strtoll reads it to the end and the value lies in lo..hi: "3x" stops at the
// x and fails, and empty text fails because end never moves. `out` is written even when the result
// is false.
bool whole_number(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  long long level = 0, seed = 0;
  // argc counts the program name too, so 3 or 4 means two or three arguments.
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: map_print <level 1-5> <seed> [levels folder]\n");
    return 1;
  }
  if (!whole_number(argv[1], 1, 5, level)) {
    std::fprintf(stderr, "map_print: level must be a whole number from 1 to 5, got \"%s\"\n", argv[1]);
    return 1;
  }
  // strtoll clamps a number too large for it to 2^63-1, which is above this limit of 2^62, so
  // overflow is refused too.
  if (!whole_number(argv[2], 0, 1LL << 62, seed)) {
    std::fprintf(stderr, "map_print: seed must be a whole number from 0, got \"%s\"\n", argv[2]);
    return 1;
  }
  std::string folder = argc == 4 ? argv[3] : "./levels/";
  // A folder given as "maps" becomes "maps/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  try {
    rng::seed(static_cast<uint64_t>(seed), static_cast<uint64_t>(level));
    level::GenerationStats stats;
    const level::LevelMap map =
        level::generate_level_map(folder, level::kMaxGenerations, &stats, static_cast<int32_t>(level));
    // The assessment and the route share this one envelope, so the printed marks and the route
    // rest on the same jumps.
    const level::JumpEnvelope envelope = level::tuned_envelope();
    const level::MapAssessment a = level::assess(map, static_cast<int32_t>(level), envelope);
    // Stays empty when the map has no exit cell; the map is still printed, without the route line.
    std::optional<level::Route> route;
    if (const auto exit = level::exit_cell(map))
      route = level::RouteModel(map, envelope, level::rules_for_level(static_cast<int32_t>(level), envelope))
                  .route({map.start_x, map.start_y}, *exit);
    std::printf("level %lld seed %lld: %d generations (%d unplayable); %s; %d reachable cells, %d exit-lost, %d traps\n",
                level, seed, stats.generations, stats.unplayable, a.winnable ? "winnable" : "not winnable", a.reached,
                a.exit_lost, a.traps);
    std::fputs(level::map_text(map, a, route).c_str(), stdout);
    if (route) {
      std::printf("route:");
      for (const auto& s : route->steps)
        std::printf(" %s(%d,%d)", level::move_name(s.move), s.to.x, s.to.y);
      std::printf("\n");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "map_print: %s\n", e.what());
    return 1;
  }
  // A level that is not winnable also ends here; only bad arguments or an exception return 1.
  return 0;
}
