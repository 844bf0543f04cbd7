#pragma once
// Player input and walking.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ReactPlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ReactPlayerSystem"; }
  void init() override;
  void process(Entity e) override;

  std::optional<ECS::Filter> input_events;
};

class TurnPlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "TurnPlayerSystem"; }
  void process(Entity e) override;
};

class MovePlayerSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "MovePlayerSystem"; }
  void process(Entity e) override;
};
