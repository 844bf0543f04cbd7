#pragma once
// Frame systems: engine start-up and frame step, quit check, game clock and background.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class EngineSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "EngineSystem"; }
  void init() override;
  void execute() override;
};

class ShouldQuitSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShouldQuitSystem"; }
  void execute() override;
};

class ProcessGameState : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessGameState"; }
  void init() override;
  void execute() override;
};

// Background picture of a level number.
int32_t background_picture(int32_t level);

class ShowBackgroundSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShowBackgroundSystem"; }
  void execute() override;
};
