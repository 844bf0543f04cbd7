#pragma once
// Engine contacts turned into collision event components.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ProcessCollisionsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessCollisionsSystem"; }
  void execute() override;
};
