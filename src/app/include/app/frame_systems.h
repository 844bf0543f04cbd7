/*
 * Declares four systems that work on shared world data instead of calling one another.
 * ProcessGameState sets GameLevel in its init, and ShowBackgroundSystem needs it from its first
 * execute on. EngineSystem and ShouldQuitSystem sit in the root group, which runs before the game
 * group in each frame.
 */
#pragma once
// Frame systems: engine start-up and frame step, quit check, game clock and background.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class EngineSystem final : public ECS::SystemOf<EngineSystem> {
 public:
  using ECS::SystemOf<EngineSystem>::SystemOf;
  std::string_view class_name() const override { return "EngineSystem"; }
  void init() override;
  void execute() override;
};

// Asks for the end by adding a QuitEvent to a new entity; finish_frame tests for it after both
// groups have run.
class ShouldQuitSystem final : public ECS::SystemOf<ShouldQuitSystem> {
 public:
  using ECS::SystemOf<ShouldQuitSystem>::SystemOf;
  std::string_view class_name() const override { return "ShouldQuitSystem"; }
  void execute() override;
};

class ProcessGameState final : public ECS::SystemOf<ProcessGameState> {
 public:
  using ECS::SystemOf<ProcessGameState>::SystemOf;
  std::string_view class_name() const override { return "ProcessGameState"; }
  void init() override;
  void execute() override;
};

// Background picture of a level number.
int32_t background_picture(int32_t level);

class ShowBackgroundSystem final : public ECS::SystemOf<ShowBackgroundSystem> {
 public:
  using ECS::SystemOf<ShowBackgroundSystem>::SystemOf;
  std::string_view class_name() const override { return "ShowBackgroundSystem"; }
  void execute() override;
};
