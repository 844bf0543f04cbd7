#pragma once
// The systems trees in run order: the root group [BasicSystems, PhysicSystems],
// and GameSystems, which runs after it each frame.
#include <memory>

#include "app/system_groups.h"
#include "ecs/ecs.h"
#include "game/components.h"

// The root group (class ECS::Systems) with BasicSystems and PhysicSystems and their children.
std::unique_ptr<ECS::Systems> build_root_systems(ECS::World& world);

// GameSystems with its 71 children; takes the input entity of KeyReactSystem from the world.
std::unique_ptr<GameSystems> build_game_systems(ECS::World& world);
