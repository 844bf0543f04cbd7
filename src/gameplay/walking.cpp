#include "gameplay/walking.h"

void ReactPlayerSystem::init() {
  input_events = ECS::Filter(*world).any_of<MovePlayerEvent, JumpPlayerEvent>().exclude<ReceiveMoveEvents>();
}

void ReactPlayerSystem::process(Entity) {}

void TurnPlayerSystem::process(Entity) {}

void MovePlayerSystem::process(Entity) {}
