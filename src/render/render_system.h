/*
 * Declares the system that handles entities one at a time in process, with its constructors
 * inherited from ECS::System.
 */
#pragma once
// Drawing of sprites and tiles.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class RenderSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RenderSystem"; }
  void process(Entity e) override;
};
