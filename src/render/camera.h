#pragma once
// Camera hand-over to the engine and camera tracking of the player.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class CameraSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "CameraSystem"; }
  void init() override;
  void execute() override;
};

class TrackCameraSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "TrackCameraSystem"; }
  void process(Entity e) override;
};
