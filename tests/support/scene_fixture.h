#pragma once
// The whole game on a small room of the test program's own (scene_rooms), named on
// the command line as a player would name a level, in the real physics world of the
// headless engine, driven by scripted input. Frame k is the k-th pass of the main
// loop after the room was built. The game runs in a folder of its own whose "levels"
// holds the program's rooms, written afresh; the resources are found beside the test
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_flow.h"
#include "app/program_reset.h"
#include "app/run_game.h"
#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine.h"
#include "game/config.h"
#include "game/globals.h"
#include "level_build/level_build.h"
#include "qv/headless.h"
#include "story/modal.h"
#include "support/room_writer.h"
#include "support/scene_support.h"
#include "support/world_support.h"

// The rooms of the test program, defined in its rooms.cpp.
std::vector<test_support::RoomSketch> scene_rooms();

class Scene : public ::testing::Test {
 public:
  Scene() {
    home = std::filesystem::current_path();
    const std::filesystem::path folder = home / (QV_TEST_NAME "_rooms");
    test_support::write_rooms(folder / "levels", scene_rooms());
    std::filesystem::current_path(folder);
    qv::headless::reset();
    // Long scenes would keep every draw call; a test that reads them turns it on.
    qv::headless::set_recording(false);
  }
  ~Scene() override {
    reset_program_globals();
    clear_shown_modals();
    std::filesystem::current_path(home);
  }

  // Starts the game on a room, past the two welcome screens. A level number
  // above 1 or a tuning change rebuilds the room with them. Story screens coming
  // up later are left at once until a script of keys() says otherwise.
  void start(const std::string& room, int32_t level = 1, const std::function<void(GameConfig&)>& tune = {}) {
    // The far close request ends any story screen that nothing else would end.
    qv::headless::set_script("1 tap Enter\n3 tap Enter\n" + std::to_string(kSafetyClose) + " close\n");
    StartOptions options;
    options.arguments = {room};
    options.seed = {{12345, 678}};
    game = start_game(options);
    if (level != 1 || tune) {
      if (tune) {
        GameConfig c = game_config();
        tune(c);
        set_game_config(c);
      }
      world().singleton_pointer<GameLevel>()->level = level;
      load_level(world(), false);
    }
    base = qv::headless::frame();
    T = game_config().tile_size;
    input("");
    // A screen left waiting would otherwise hold the test for ever.
    qv::headless::set_frame_limit(base + kSafetyClose);
  }

  // Key script in frames of the room: lines "<frame> <command> <key>".
  // With screens_dismissed, Enter is tapped every other engine frame so that
  // story screens coming up during play are dismissed (the game binds no Enter).
  void keys(const std::string& lines, bool screens_dismissed = false, int64_t close_at = 0) {
    std::ostringstream out;
    out << test_support::shifted_script(lines, base);
    if (screens_dismissed) dismiss_screens(out);
    out << base + (close_at ? close_at : kSafetyClose) << " close\n";
    qv::headless::set_script(out.str());
  }
  // Input script in frames of the room ("<frame> <command>"), story screens
  // dismissed, with no close of its own.
  void input(const std::string& lines) {
    std::ostringstream out;
    out << test_support::shifted_script(lines, base);
    dismiss_screens(out);
    qv::headless::set_script(out.str());
  }

  // One pass of the main loop, as run_frame makes it, with a look at the
  // frame's contacts between the physics and the game systems; `between` looks
  // at the frame there too. False once the game has ended.
  bool frame(const std::function<void()>& between = {}) {
    ++passes;
    ECS::World& w = world();
    game.root->execute();
    const ECS::Pool<PlayerOnFloorEvent>& floor = w.pool<PlayerOnFloorEvent>();
    const ECS::Pool<PlayerOnMovingFloorEvent>& moving = w.pool<PlayerOnMovingFloorEvent>();
    last_magnitude = 0;
    for (int32_t s = 0; s < floor.count; ++s) last_magnitude = std::max(last_magnitude, floor.data[s].magnitude);
    for (int32_t s = 0; s < moving.count; ++s) last_magnitude = std::max(last_magnitude, moving.data[s].magnitude);
    spike_contacts = w.count<PlayerOnSpikesEvent>();
    enemy_contacts = w.count<PlayerHitByEnemyEvent>();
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

  // What one frame left on the player: his state and the requests he made.
  struct Snap {
    PhysicsPositionComponent body;
    PlayerSpeed speed;
    bool standing = false, ramp = false, crawling = false, left = false;
    int32_t tile = 0;
    float scale_x = 0;
    float hp = 0;
    std::vector<PhysicsApplyForceRequest> forces;
    std::vector<PhysicsPositionRequest> holds;
  };
  Snap snap() {
    const Entity p = player();
    Snap s;
    s.body = p.get<PhysicsPositionComponent>();
    s.speed = p.get_if<PlayerSpeed>().value_or(PlayerSpeed{});
    s.standing = p.has<IsStanding>();
    s.ramp = p.has<IsOnRamp>();
    s.crawling = p.has<IsCrawling>();
    s.left = p.get<LookDirection>().left;
    s.tile = p.get<RenderTile>().frame;
    s.scale_x = p.get<RenderScale>().x;
    s.hp = p.get<Health>().hp;
    s.forces = entries<PhysicsApplyForceRequest>(p);
    s.holds = entries<PhysicsPositionRequest>(p);
    return s;
  }
  // Runs n frames and keeps what each left.
  std::vector<Snap> record(int n) {
    std::vector<Snap> out;
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(frame());
      out.push_back(snap());
    }
    return out;
  }
  template <class C>
  std::vector<C> entries(Entity e) {
    return test_support::values_on<C>(world(), e);
  }
  template <class C>
  std::vector<Entity> holders() {
    return test_support::holders_of<C>(world());
  }

  ECS::World& world() { return *game.world; }
  Entity player() { return player_list().at(0); }
  PhysicsPositionComponent body() { return player().get<PhysicsPositionComponent>(); }
  Inventory& inv() { return *world().singleton_pointer<Inventory>(); }
  // Position in tiles.
  double tx() { return body().x / T; }
  double ty() { return body().y / T; }

  // The first entity holding T.
  template <class C>
  Entity first_with() {
    const auto found = ECS::Filter(world()).all_of<C>().find_entity();
    EXPECT_TRUE(found.has_value());
    return found.value_or(Entity{});
  }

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

  static constexpr int64_t kSafetyClose = 30000;
  std::filesystem::path home;
  Game game;
  int64_t base = 0;
  // Passes of the main loop run by frame().
  int passes = 0;
  // Levels ended by a NextLevel request.
  int ended_levels = 0;
  // Contacts of the last frame: the largest floor magnitude, spikes and enemies touched.
  double last_magnitude = 0;
  int32_t spike_contacts = 0, enemy_contacts = 0;
  double T = 64;

 private:
  void dismiss_screens(std::ostringstream& out) const {
    for (int64_t f = base + 1; f < base + 20000; f += 2) out << f << " tap Enter\n";
  }
};
