#include "level/level_build.h"

#include "ecs/error.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "level/level_entities.h"

namespace level {

void clear_previous_level(ECS::World& world) {
  auto& pool = world.pool<PartOfLevel>();
  // Destroying moves pool entries around: walk a copy of the ids.
  const std::vector<uint64_t> ids(pool.entities.begin(), pool.entities.begin() + pool.count);
  for (const uint64_t id : ids) Entity{id, &world}.destroy();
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

void load_level_from(ECS::World& world, const std::string& folder, const std::vector<std::string>& arguments,
                     int32_t max_generations) {
  clear_previous_level(world);
  LevelTiles tiles;
  tiles.tileset = level_tileset(world.get_singleton<GameLevel>().level);
  tiles.frames = TilesetFrames(tiles.tileset);
  if (!arguments.empty()) {
    const std::string path = level_file_path(folder, arguments.front());
    LevelMap map = level_file_map(path, tiles);
    create_level_entities(world, map, path);
  } else {
    LevelMap map = generate_level_map(folder, max_generations, nullptr, world.get_singleton<GameLevel>().level, tiles);
    create_level_entities(world, map);
  }
}

}  // namespace level

void load_level(ECS::World& world, bool /*use_intro*/) {
  level::load_level_from(world, "./levels/", program_arguments());
}
