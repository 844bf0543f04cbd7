/*
 * ProcessGameState::init creates two entities, one with GameState at tick 0, one with GameLevel at
 * level 0.
 */
#include "game/frame_systems.h"

void EngineSystem::init() {
}

void EngineSystem::execute() {}

void ShouldQuitSystem::execute() {}

void ProcessGameState::init() {
  world->new_entity().set(GameState{.tick = 0});
  world->new_entity().set(GameLevel{.level = 0});
}

void ProcessGameState::execute() {}

void ShowBackgroundSystem::execute() {}
