#pragma once
// Rope and grappling.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class ProcessGrappling final : public ECS::SystemOf<ProcessGrappling> {
 public:
  using ECS::SystemOf<ProcessGrappling>::SystemOf;
  std::string_view class_name() const override { return "ProcessGrappling"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<HookCatchWall>();
  }
  void process(Entity e) override;
};

class RenderRopeSystem final : public ECS::SystemOf<RenderRopeSystem> {
 public:
  using ECS::SystemOf<RenderRopeSystem>::SystemOf;
  std::string_view class_name() const override { return "RenderRopeSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override { return ECS::Filter(over).all_of<RopeUser>(); }
  void process(Entity e) override;
};

class ProcessRopeForce final : public ECS::SystemOf<ProcessRopeForce> {
 public:
  using ECS::SystemOf<ProcessRopeForce>::SystemOf;
  std::string_view class_name() const override { return "ProcessRopeForce"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override { return ECS::Filter(over).all_of<RopeGrapple>(); }
  void process(Entity e) override;
};

// Spends the rope in use, measured at `rope` (an entity of the RopeUser pool), and
// removes every hook and anchor of it; a rope already taken back in this frame costs
// nothing more.
void cancel_rope(Entity rope);
