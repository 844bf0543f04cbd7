#pragma once
// Throwing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ThrowingSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ThrowingSystem"; }
  void process(Entity e) override;
};

class ReloadingSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ReloadingSystem"; }
  void process(Entity e) override;
};

class HitMonsters : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "HitMonsters"; }
  void process(Entity e) override;
};
