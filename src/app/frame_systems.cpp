/*
 * Runs the engine step, turns a quit key into a QuitEvent, advances the game clock and draws the
 * level's background. The systems meet only through the world: ProcessGameState creates the
 * singletons in init, and ShowBackgroundSystem reads the level from there.
 */
#include "app/frame_systems.h"

#include "app/engine_startup.h"
#include "ecs/checked.h"
#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/globals.h"
#include "story/gui_panel.h"

void EngineSystem::init() { start_engine(); }

void EngineSystem::execute() {
  EngineProcess();
  reset_gui_panel_state();
}

void ShouldQuitSystem::execute() {
  if (KeyState(key_code::kQuitRequest) == key_state::kUp) return;
  world->new_entity().add(QuitEvent{});
}

void ProcessGameState::init() {
  world->new_entity().set(GameState{.tick = 0});
  // next_level raises the number before it builds, so starting at 0 makes the first level 1.
  world->new_entity().set(GameLevel{.level = 0});
}

void ProcessGameState::execute() {
  GameState* state = world->singleton_pointer<GameState>();
  state->tick = checked::add(state->tick, int32_t{1});
  // The background, drawn next, goes to the world layer.
  SetLayer(layer::kScreen);
  SetLayer(layer::kWorld);
}

int32_t background_picture(int32_t level) {
  if (level == 1) return res::kBackgroundIntro;
  if (level == 3 || level == 4) return res::kBackgroundDeep;
  // Other numbers, 2 for example, take the default picture.
  return res::kBackgroundDefault;
}

void ShowBackgroundSystem::execute() {
  const int32_t level = world->get_singleton<GameLevel>().level;
  Background(background_picture(level), 1.0f, 1.0f, 0.0f, 0, colour::kUntinted);
}
