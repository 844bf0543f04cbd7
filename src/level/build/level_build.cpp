#include "level_build/level_build.h"

#include "ecs/error.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "level_build/level_entities.h"

namespace level {

void clear_previous_level(ECS::World& world) {
  // As destroying each PartOfLevel entity in turn, in its pool's slot order;
  // the pools that hold only level entities are emptied at once.
  world.destroy_holders(world.pool<PartOfLevel>());
  // The player and the brother went with the level; the lists never name the dead.
  player_list().clear();
  brother_list().clear();
  PhysicsReset();
}

std::string level_file_path(const std::string& folder, const std::string& name) {
  const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
                     name.find('\0') == std::string::npos;
  if (!plain) throw ECS::Error("level name must be a plain file name without a path, got \"" + name + "\"");
  return folder + name + ".json";
}

namespace {

GeneratedTotals totals;

}  // namespace

const GeneratedTotals& generated_totals() { return totals; }

void load_level_from(ECS::World& world, const std::string& folder, const std::vector<std::string>& arguments,
                     int32_t max_generations) {
  clear_previous_level(world);
  const int32_t number = world.get_singleton<GameLevel>().level;
  LevelTiles tiles;
  tiles.tileset = level_tileset(number);
  tiles.frames = TilesetFrames(tiles.tileset);
  if (!arguments.empty()) {
    const std::string path = level_file_path(folder, arguments.front());
    LevelMap map = level_file_map(path, tiles);
    create_level_entities(world, map, path);
    return;
  }
  GenerationStats stats;
  LevelMap map = generate_level_map(folder, max_generations, &stats, number, tiles);
  ++totals.builds;
  totals.generations += stats.generations;
  create_level_entities(world, map);
}

}  // namespace level

void load_level(ECS::World& world, bool /*use_intro*/) {
  level::load_level_from(world, "./levels/", program_arguments());
}
