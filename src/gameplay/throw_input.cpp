#include "gameplay/throw_input.h"

void FlowerThrowingSystem::execute() {}

void RopeThrowingSystem::execute() {}

void CancelRopeSystem::execute() {}
