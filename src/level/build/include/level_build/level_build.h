#pragma once
// Building the level of the current level number.
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "level/level_generation.h"

// Destroys the entities of the previous level, empties the physics world and
// builds the next one for the current GameLevel: the level file named by the
// first command-line argument when there is one, else a level generated from
// the templates in "./levels/". The fixed first level "./levels/intro.json" is
// played only when named that way, so `use_intro` changes nothing.
void load_level(ECS::World& world, bool use_intro = false);

namespace level {

// The level number whose win ends the game.
constexpr int32_t kLastLevel = 5;

// The generated builds of this run so far and the generations they took, for
// measurements: a frame may build twice (a rejected level is built again
// after its rescue screen).
struct GeneratedTotals {
  int64_t builds = 0;
  int64_t generations = 0;
};
const GeneratedTotals& generated_totals();

// Destroys every entity of the level, empties the player and brother lists and the
// physics world: the first step of every build.
void clear_previous_level(ECS::World& world);

// The same build from a given folder and argument list.
void load_level_from(ECS::World& world, const std::string& folder, const std::vector<std::string>& arguments,
                     int32_t max_generations = kMaxGenerations);

// "<folder><name>.json" for a level named on the command line; a name that is
// not a plain file name is an error.
std::string level_file_path(const std::string& folder, const std::string& name);

}  // namespace level
