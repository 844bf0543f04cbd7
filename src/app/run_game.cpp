#include "app/run_game.h"

#include "app/body_classes.h"
#include "app/level_flow.h"
#include "app/program_reset.h"
#include "app/trees.h"
#include "game/globals.h"
#include "game/random.h"
#include "story/modal.h"

Game start_game(const StartOptions& options) {
  reset_program_globals();
  program_arguments() = options.arguments;
  if (options.seed) {
    rng::seed(options.seed->first, options.seed->second);
  } else {
    rng::seed_from_os();
  }
  Engine::register_game_body_classes();

  Game g;
  g.world = std::make_unique<GameWorld>();
  g.root = build_root_systems(*g.world);
  // Filling GameSystems takes the first entity of the world: the input entity.
  g.game = build_game_systems(*g.world);
  g.root->init();
  g.game->init();

  show_modal(Modal::Welcome1);
  show_modal(Modal::Welcome2);
  next_level(*g.world);
  return g;
}

bool run_frame(Game& g) {
  g.root->execute();
  g.game->execute();
  return finish_frame(g);
}

bool finish_frame(Game& g) {
  ECS::World& world = *g.world;
  bool won = false;
  if (world.count<NextLevel>() > 0) {
    destroy_carriers<NextLevel>(world);
    won = next_level(world);
  }
  // A death in the frame that left the last level comes after the player has won:
  // no rescue and no death screen follow the endings.
  if (!won && world.count<RestartLevel>() > 0) restart_level(world);
  // Quit requests are never removed; the test comes last, so the frame that
  // made one has run whole.
  if (world.count<QuitEvent>() > 0) {
    g.root->teardown();
    return false;
  }
  return true;
}

int run_game(int argc, char** argv) {
  StartOptions options;
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
  Game g = start_game(options);
  while (run_frame(g)) {
  }
  return 0;
}
