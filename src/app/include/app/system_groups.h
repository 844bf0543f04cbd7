#pragma once
// The game's three groups of systems, named as the group messages write them.
#include <string_view>

#include "ecs/system.h"
#include "game/components.h"

class BasicSystems : public ECS::Systems {
 public:
  using ECS::Systems::Systems;
  std::string_view class_name() const override { return "BasicSystems"; }
};

class PhysicSystems : public ECS::Systems {
 public:
  using ECS::Systems::Systems;
  std::string_view class_name() const override { return "PhysicSystems"; }
};

class GameSystems : public ECS::Systems {
 public:
  using ECS::Systems::Systems;
  std::string_view class_name() const override { return "GameSystems"; }
};
