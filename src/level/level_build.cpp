/*
 * Empties the world of the old level, then fills it from a map that is read from a named level
 * file or generated. Both ways end in create_level_entities.
 */
#include "level/level_build.h"

#include "ecs/error.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "level/level_entities.h"

namespace level {

namespace {

void clear_previous_level(ECS::World& world) {
  auto& pool = world.pool<PartOfLevel>();
  // Destroying moves pool entries around: walk a copy of the ids.
  const std::vector<uint64_t> ids(pool.entities.begin(), pool.entities.begin() + pool.count);
  for (const uint64_t id : ids) Entity{id, &world}.destroy();
  PhysicsReset();
}

}  // namespace

std::string level_file_path(const std::string& folder, const std::string& name) {
  // The name "cave" in "./levels/" gives "./levels/cave.json", while "../cave" and an empty name
  // throw before a path is built.
  const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
                     name.find('\0') == std::string::npos;
  if (!plain) throw ECS::Error("level name must be a plain file name without a path, got \"" + name + "\"");
  return folder + name + ".json";
}

void load_level_from(ECS::World& world, const std::string& folder, const std::vector<std::string>& arguments,
                     int32_t max_generations) {
  // This comes before the name is checked and the map is made, so a throw from either leaves the
  // old level's entities already destroyed.
  clear_previous_level(world);
  if (!arguments.empty()) {
    const std::string path = level_file_path(folder, arguments.front());
    LevelMap map = level_file_map(path);
    create_level_entities(world, map, path);
  } else {
    // Without a GameLevel the number is 0, for which generate_level_map leaves out the playable
    // check.
    const GameLevel* level = world.singleton_pointer<GameLevel>();
    LevelMap map = generate_level_map(folder, max_generations, nullptr, level ? level->level : 0);
    create_level_entities(world, map);
  }
}

}  // namespace level

void load_level(ECS::World& world, bool /*use_intro*/) {
  level::load_level_from(world, "./levels/", program_arguments());
}
