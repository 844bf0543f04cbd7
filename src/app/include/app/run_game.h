#pragma once
// The program's top level: start-up, the main loop and the end of the run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/system_groups.h"
#include "ecs/ecs.h"
#include "game/components.h"

// The running game: the world and its two systems trees.
struct Game {
  std::unique_ptr<ECS::World> world;
  std::unique_ptr<ECS::Systems> root;        // [BasicSystems, PhysicSystems]
  std::unique_ptr<GameSystems> game;
};

struct StartOptions {
  std::vector<std::string> arguments;  // after the program name
  // Replays a run; the game itself always seeds from the system's random source.
  std::optional<std::pair<uint64_t, uint64_t>> seed;
};

// Start-up up to the first level: tables, world, trees, engine, welcome
// screens, level 1.
Game start_game(const StartOptions& options);

// One pass of the main loop. False once a quit request ended the game (the
// root group is then torn down).
bool run_frame(Game& game);

// The end of a pass, after the game systems: the level changes they asked for,
// then the quit test. False once a quit request ended the game.
bool finish_frame(Game& game);

// Runs the whole program; 0 after a quit request.
int run_game(int argc, char** argv);
