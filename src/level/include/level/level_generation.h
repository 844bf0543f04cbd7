#pragma once
// Filling a level map: from one level file, or generated from the room templates
// until a generation passes the acceptance rules.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "level/level_generator.h"
#include "level/level_map.h"
#include "level/level_template.h"

namespace level {

constexpr int32_t kLevelSize = 100;
// Rooms keep off the level's outer ring: the widest and highest a room can be.
constexpr int32_t kMaxRoomSize = kLevelSize - 2;
// Generations thrown away before the template set is declared unusable.
constexpr int32_t kMaxGenerations = 1000;

// What one generated build went through, for tests and measurements.
struct GenerationStats {
  int32_t generations = 0;  // including the accepted one
  int32_t routes = 0;
  int32_t rooms = 0;
  int32_t deepest_depth = 0;
  int32_t dead_ends = 0;
  int32_t unplayable = 0;  // finished maps thrown away by the route check
};

// Each template as loaded and its mirrored copy, by template index.
using TemplateCopies = std::vector<std::pair<LevelTemplate, LevelTemplate>>;

// The steps of a generated level, in order: the templates indexed and checked,
// their cells loaded, rooms chained until a generation is accepted, the map
// finished from the rooms and routes.
LevelGenerator load_checked_templates(const std::string& folder);
TemplateCopies load_template_copies(const LevelGenerator& generator, const LevelTiles& tiles = {});
void generate_accepted(LevelGenerator& generator, int32_t max_generations, GenerationStats* stats = nullptr);
// Empties the generator of its generation (rooms, routes, dead ends), for the next one.
void clear_generation(LevelGenerator& generator);
LevelMap finish_generated_map(const LevelGenerator& generator, const TemplateCopies& copies);

// The map of a whole level file, stamped at (0, 0) with its final portal on the exit.
LevelMap level_file_map(const std::string& path, const LevelTiles& tiles = {});

// Whether level `level` can be won on the map (with the brother from level 4
// on) and no place the player can reach holds him without a way to the exit or
// a death, by the route model.
bool playable_map(const LevelMap& map, int32_t level);

// A generated map from the templates listed in `folder`: rooms, border, bottom
// spikes, final and side-route portals, dead ends turned into portals or loot.
// With a level number, a map that is not playable_map for that level is
// generated again (the generations count toward max_generations).
LevelMap generate_level_map(const std::string& folder = "./levels/", int32_t max_generations = kMaxGenerations,
                            GenerationStats* stats = nullptr, int32_t level = 0,
                            const LevelTiles& tiles = {});

}  // namespace level
