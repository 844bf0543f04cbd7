/*
 * Declares the system that carries an entity's physics position over to its drawing components,
 * one entity per process call.
 */
#pragma once
// Body positions copied to the drawing components.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class SyncPositionWithPhysicsSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "SyncPositionWithPhysicsSystem"; }
  void process(Entity e) override;
};
