#pragma once
// Engine contacts to collision events: once per frame, every reported material
// pair of the PhysicsCollisionMaps table is polled body by body, and each
// contact becomes a fresh entity that holds exactly one event.
#include <string_view>

#include "ecs/ecs.h"

class ProcessCollisionsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessCollisionsSystem"; }
  void execute() override;
};
