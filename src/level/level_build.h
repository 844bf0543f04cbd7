#pragma once
// Building the level of the current level number.
#include "ecs/ecs.h"

// Destroys the entities of the previous level and builds the next one for the
// current GameLevel: the command-line level file when one was given, else a
// generated level (use_intro asks for the fixed first level).
void load_level(ECS::World& world, bool use_intro);
