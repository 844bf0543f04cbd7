/*
 * Declares the systems that make items lootable, collect them on touch, spend statues and skulls
 * on the player and draw the compass, all working through the shared Inventory singleton.
 */
#pragma once
// Loot, inventory items and their use.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class MakeSomethingLootable : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "MakeSomethingLootable"; }
  void process(Entity e) override;
};

class RemoveLootOnHitSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "RemoveLootOnHitSystem"; }
  void process(Entity e) override;
};

// The entity given to process is only a trigger; the skull is used by the player that find_player
// returns, and nothing happens without one.
class ProcessSkullsUse : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessSkullsUse"; }
  void process(Entity e) override;
};

class ProcessStatueUse : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessStatueUse"; }
  void process(Entity e) override;
};

class ProcessCompass : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ProcessCompass"; }
  void process(Entity e) override;
};
