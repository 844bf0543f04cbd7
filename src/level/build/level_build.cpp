#include "level_build/level_build.h"

#include "ecs/error.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "level_build/level_ahead.h"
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

GeneratedBuild last_build;

}  // namespace

const GeneratedBuild& last_generated_build() { return last_build; }

void load_level_from(ECS::World& world, const std::string& folder, const std::vector<std::string>& arguments,
                     int32_t max_generations) {
  clear_previous_level(world);
  const int32_t number = world.get_singleton<GameLevel>().level;
  LevelTiles tiles;
  tiles.tileset = level_tileset(number);
  tiles.frames = TilesetFrames(tiles.tileset);
  if (!arguments.empty()) {
    cancel_level_ahead();
    const std::string path = level_file_path(folder, arguments.front());
    LevelMap map = level_file_map(path, tiles);
    create_level_entities(world, map, path);
    return;
  }
  // The templates are read and checked anew, with their warnings, whether or
  // not a map was made ahead: only an unchanged set may use it.
  LevelGenerator g = load_checked_templates(folder);
  TemplateCopies copies = load_template_copies(g, tiles);
  GenerationStats stats;
  std::optional<PreparedMap> prepared =
      take_level_ahead(g, copies, rng::saved_state(), max_generations, number, tiles.tileset);
  last_build = {};
  if (prepared) {
    rng::restore_state(prepared->after);
    stats = prepared->stats;
    create_level_entities(world, prepared->map);
  } else {
    LevelMap map = generate_from(g, copies, max_generations, &stats, number);
    create_level_entities(world, map);
  }
  last_build = {stats, prepared.has_value()};
  // Until the next build only a skull draws from the generator, and a draw
  // makes the maps made from this state useless, which the next build sees.
  // The next level's frames are not asked of the engine here: that would be a
  // call the game never made. The generation reads no tiles; its build checks
  // the templates against the frames itself.
  std::vector<AheadLevel> ahead{{number, tiles.tileset}};
  if (number < kLastLevel) ahead.push_back({number + 1, level_tileset(number + 1)});
  start_level_ahead(folder, std::move(g.templates), std::move(copies), rng::saved_state(), max_generations, ahead);
}

}  // namespace level

void load_level(ECS::World& world, bool /*use_intro*/) {
  level::load_level_from(world, "./levels/", program_arguments());
}
