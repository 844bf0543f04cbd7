#pragma once
// Runs of the real game in this process driven by the scripted player: one
// seeded generated level, or the whole game from the title screen to the endings.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "ecs/ecs.h"
#include "game/components.h"
#include "level/level_map.h"
#include "qv/headless.h"
#include "route_play/scripted_player.h"

namespace route_play {

// 2 minutes of game time.
constexpr int64_t kLevelFrames = 7200;
// Flowers held when a single level from 2 on is played: what the scripted
// player carries out of level 1 on average (measured over 50 seeds).
constexpr int32_t kArrivalFlowers = 5;

struct LevelResult {
  int32_t level = 0;
  uint64_t seed = 0;
  bool reached = false;
  int64_t frames = 0;  // game frames played on the level
  int32_t flowers = 0; // flowers held at the end
  std::string reason;  // why the exit was not reached
};

// Level `level` generated with rng::seed(seed, level), played with enemies on
// until its exit ends it, the player dies, the player gives up or time runs out.
// From level 2 on the player holds kArrivalFlowers flowers at the start.
LevelResult play_level(int32_t level, uint64_t seed, int64_t max_frames = kLevelFrames);

struct GameResult {
  bool endings = false;               // the three ending screens were shown
  std::vector<LevelResult> levels;    // one per level played (a rescue starts it again)
  std::string reason;                 // why the game stopped before the endings
};

// The whole program from the welcome screens: level N generated with
// rng::seed(seed, N) as the game reaches it.
GameResult play_game(uint64_t seed);

// A fresh engine and game in this process, started with `seed`. Its input comes
// from `player` once there is one, else from `keys` once set; until then Enter
// leaves the welcome screens.
struct Session {
  std::unique_ptr<ScriptedPlayer> player;
  std::function<void(int64_t engine_frame, qv::headless::FrameInput&)> keys;
  Game game;

  explicit Session(uint64_t seed);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ECS::World& world() { return *game.world; }
  int32_t level() { return world().get_singleton<GameLevel>().level; }
};

// Builds level `level` of the game's world from rng::seed(seed, level), as the
// main loop builds a level (an unusable one is rebuilt at once), and returns its map.
level::LevelMap build_seeded(ECS::World& world, int32_t level, uint64_t seed);
// The level the game built is that map: the player stands at its start.
bool built_as_predicted(const level::LevelMap& map);

}  // namespace route_play
