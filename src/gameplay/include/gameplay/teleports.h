/*
 * Declares three teleport systems, each selected by a different component: JumpToPortal,
 * IsTeleporting or AfterTeleport. The filters exclude nothing, so an entity carrying more than one
 * of these can match several systems.
 */
#pragma once
// Teleports.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

class StartTeleportSystem final : public ECS::SystemOf<StartTeleportSystem> {
 public:
  using ECS::SystemOf<StartTeleportSystem>::SystemOf;
  std::string_view class_name() const override { return "StartTeleportSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<JumpToPortal>();
  }
  void process(Entity e) override;
};

class ProcessTeleportationSystem final : public ECS::SystemOf<ProcessTeleportationSystem> {
 public:
  using ECS::SystemOf<ProcessTeleportationSystem>::SystemOf;
  std::string_view class_name() const override { return "ProcessTeleportationSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<IsTeleporting>();
  }
  void process(Entity e) override;
};

// AfterTeleport alone is not enough to match; an entity without a RenderPosition is passed over
// and keeps its tag as far as this system is concerned.
class RemoveAfterTeleportSystem final : public ECS::SystemOf<RemoveAfterTeleportSystem> {
 public:
  using ECS::SystemOf<RemoveAfterTeleportSystem>::SystemOf;
  std::string_view class_name() const override { return "RemoveAfterTeleportSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<AfterTeleport, RenderPosition>();
  }
  void process(Entity e) override;
};
