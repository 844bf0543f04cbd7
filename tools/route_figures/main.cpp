// Prints, per level number, what the room templates give by themselves before the
// route check: the share of first generations that are winnable, free of trap cells
// and free of exit-lost cells; how many finished maps the check throws away per build;
// and where the exit-lost cells of accepted maps lie (inside a room, or in the open
// space between rooms). Seeding as the tests do: rng::seed(seed, level).
//   route_figures [seeds per level, default 100] [levels folder]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "game/random.h"
#include "level/level_generation.h"
#include "level/route_model.h"

using namespace level;

namespace {

struct Figures {
  int winnable = 0, clean = 0, no_lost = 0, lost_cells = 0, lost_between = 0, unplayable = 0;
};

// Marks the cells the placed rooms' stamps cover.
std::vector<uint8_t> room_cells(const LevelGenerator& g, const LevelMap& map) {
  std::vector<uint8_t> in_room(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), 0);
  for (const auto& r : g.placed_rooms) {
    const auto& t = g.templates[static_cast<size_t>(r.template_index)];
    for (int32_t x = r.x; x < r.x + t.width && x < map.width; ++x)
      for (int32_t y = r.y; y < r.y + t.height && y < map.height; ++y)
        in_room[static_cast<size_t>(x) * static_cast<size_t>(map.height) + static_cast<size_t>(y)] = 1;
  }
  return in_room;
}

// Generations of one seed until the route check would accept one, as the build makes them.
// The templates are read and checked once, as the route check test does.
void add_seed(const LevelGenerator& loaded, const TemplateCopies& copies, int32_t level, uint64_t seed,
              const JumpEnvelope& envelope, Figures& f) {
  rng::seed(seed, static_cast<uint64_t>(level));
  LevelGenerator g = loaded;
  for (bool first = true;; first = false) {
    generate_accepted(g, kMaxGenerations);
    const LevelMap map = finish_generated_map(g, copies);
    const MapAssessment a = assess(map, level, envelope);
    if (first) {
      f.winnable += a.winnable;
      f.clean += a.traps == 0;
      f.no_lost += a.exit_lost == 0;
    }
    if (a.winnable && a.traps == 0) {
      const std::vector<uint8_t> in_room = room_cells(g, map);
      for (size_t i = 0; i < a.kinds.size(); ++i)
        if (a.kinds[i] == ExitLost) {
          ++f.lost_cells;
          f.lost_between += !in_room[i];
        }
      return;
    }
    ++f.unplayable;
    clear_generation(g);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3) {
    std::fprintf(stderr, "usage: route_figures [seeds per level] [levels folder]\n");
    return 1;
  }
  long long seeds = 100;
  if (argc >= 2) {
    char* end = nullptr;
    seeds = std::strtoll(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || seeds < 1 || seeds > 1000000) {
      std::fprintf(stderr, "route_figures: seeds must be a whole number from 1 to 1000000, got \"%s\"\n", argv[1]);
      return 1;
    }
  }
  std::string folder = argc == 3 ? argv[2] : "./levels/";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  try {
    const JumpEnvelope envelope = tuned_envelope();
    const LevelGenerator loaded = load_checked_templates(folder);
    const TemplateCopies copies = load_template_copies(loaded);
    for (int32_t level = 1; level <= 5; ++level) {
      Figures f;
      for (uint64_t seed = 1; seed <= static_cast<uint64_t>(seeds); ++seed)
        add_seed(loaded, copies, level, seed, envelope, f);
      const double n = static_cast<double>(seeds);
      std::printf("level %d before the route check: %.1f%% winnable, %.1f%% without traps, %.1f%% without "
                  "exit-lost cells; %.2f finished maps thrown away per build; exit-lost cells of accepted maps "
                  "between rooms: %d of %d\n",
                  level, 100.0 * f.winnable / n, 100.0 * f.clean / n, 100.0 * f.no_lost / n, f.unplayable / n,
                  f.lost_between, f.lost_cells);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "route_figures: %s\n", e.what());
    return 1;
  }
  return 0;
}
