#pragma once
// Rope and grappling.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ProcessGrappling : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessGrappling"; }
  void process(Entity e) override;
};

class RenderRopeSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RenderRopeSystem"; }
  void process(Entity e) override;
};

class ProcessRopeForce : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessRopeForce"; }
  void process(Entity e) override;
};

// Distance between the player and the rope entity, in whole tiles.
int32_t distance_from_player_in_tiles(Entity rope);
// Spends the rope in use, measured at `rope` (an entity of the RopeUser pool), and
// removes every hook and anchor of it; a rope already taken back in this frame costs
// nothing more.
void cancel_rope(Entity rope);
