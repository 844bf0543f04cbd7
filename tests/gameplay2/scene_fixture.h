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

#include "app/level_flow.h"
#include "app/program_reset.h"
#include "app/run_game.h"
#include "ecs/ecs.h"
#include "engine/engine.h"
#include "game/config.h"
#include "game/globals.h"
#include "level/level_build.h"
#include "qv/headless.h"
#include "story/modal.h"
#include "support/scene_support.h"
#include "support/world_support.h"

class Scene : public ::testing::Test {
 protected:
  Scene() {
    home = test_support::enter_room_folder("gameplay2_rooms", QV_SOURCE_DIR "/tests/gameplay2/fixtures");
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
    std::ostringstream out;
    out << test_support::shifted_script(lines, base);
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
    if (w.count<NextLevel>() > 0) ended_levels += 1;
    return finish_frame(game);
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
    return test_support::holders_of<C>(world());
  }

  std::filesystem::path home;
  Game game;
  int64_t base = 0;
  int ended_levels = 0;
  double T = 64;
};
