#pragma once
// The whole game on a small room of fixtures/, named on the command line as a player
// would name a level, in the real physics world of the headless engine, driven by
// scripted input. The game runs in a folder of its own whose "levels" is the fixtures
// folder; the resources are found beside the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "engine/engine.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/level_flow.h"
#include "game/modal.h"
#include "game/run_game.h"
#include "level/level_build.h"
#include "qv/headless.h"

class Scene : public ::testing::Test {
 protected:
  Scene() {
    namespace fs = std::filesystem;
    home = fs::current_path();
    const fs::path run = home / "gameplay2_rooms";
    fs::create_directories(run);
    // Test programs run in parallel: another one may make the link first.
    std::error_code ignored;
    fs::create_directory_symlink(QV_SOURCE_DIR "/tests/gameplay2/fixtures", run / "levels", ignored);
    fs::current_path(run);
    qv::headless::reset();
  }
  ~Scene() override {
    reset_program_globals();
    clear_shown_modals();
    std::filesystem::current_path(home);
  }

  // Starts the game on a room, past the two welcome screens; another level number
  // rebuilds the room on it. The bodies exist after the first frame.
  void start(const std::string& room, int32_t level = 1) {
    qv::headless::set_script("1 tap Enter\n3 tap Enter\n");
    StartOptions options;
    options.arguments = {room};
    options.seed = {{12345, 678}};
    game = start_game(options);
    if (level != 1) {
      world().singleton_pointer<GameLevel>()->level = level;
      load_level(world(), false);
    }
    base = qv::headless::frame();
    T = game_config().tile_size;
    input("");
    // A screen left waiting would otherwise hold the test for ever.
    qv::headless::set_frame_limit(base + 30000);
  }

  // Input script in frames of the room ("<frame> <command>"); Enter is tapped in every
  // other engine frame so that story screens leave at once (the game binds no Enter).
  void input(const std::string& lines) {
    std::istringstream in(lines);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      int64_t f;
      std::string rest;
      if (!(words >> f)) continue;
      std::getline(words, rest);
      out << base + f << rest << "\n";
    }
    for (int64_t f = base + 1; f < base + 20000; f += 2) out << f << " tap Enter\n";
    qv::headless::set_script(out.str());
  }

  // One pass of the main loop as run_frame makes it; `between` looks at the frame
  // after the physics and before the game systems.
  bool frame(const std::function<void()>& between = {}) {
    ECS::World& w = world();
    game.root->execute();
    if (between) between();
    game.game->execute();
    if (w.count<NextLevel>() > 0) {
      ended_levels += 1;
      destroy_carriers<NextLevel>(w);
      next_level(w);
    }
    if (w.count<RestartLevel>() > 0) restart_level(w);
    if (w.count<QuitEvent>() > 0) {
      game.root->teardown();
      return false;
    }
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(frame());
  }
  // Frames until `done` holds, at most `limit`; the number run, or -1.
  int until(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      if (!frame()) return -1;
      if (done()) return i;
    }
    return -1;
  }

  ECS::World& world() { return *game.world; }
  Entity player() { return player_list().at(0); }
  PhysicsPositionComponent body() { return player().get<PhysicsPositionComponent>(); }
  Inventory& inv() { return *world().singleton_pointer<Inventory>(); }

  // An entity with a body of `material` at (x, y), as the level makes its loot.
  Entity spawn(int32_t material, double x, double y) {
    const Entity e = world().new_entity();
    e.add(PartOfLevel{}).add(PhysicsBodyAddRequest{material, x, y}).add(PhysicsPositionComponent{});
    return e;
  }
  Entity loot(int32_t kind, double x, double y) {
    return spawn(2, x, y).add(Lootable{kind}).add(RenderSprite{SpriteHandle{item_sprite(kind)}, 0, 0}).add(
        RenderPosition{});
  }

  template <class C>
  std::vector<Entity> holders() {
    std::vector<Entity> out;
    const ECS::Pool<C>& pool = world().pool<C>();
    for (int32_t s = 0; s < pool.count; ++s) out.push_back(Entity{pool.entities[static_cast<size_t>(s)], &world()});
    return out;
  }

  std::filesystem::path home;
  Game game;
  int64_t base = 0;
  int ended_levels = 0;
  double T = 64;
};
