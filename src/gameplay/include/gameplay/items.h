#pragma once
// Loot, inventory items and their use.
#include <cstdint>
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Kinds of loot; also the index of each item's picture.
enum class LootKind : int32_t { Statuette = 0, SugarSkull = 1, Flower = 2, Compass = 3, Rope = 4 };

namespace inventory {

// Changes the carried items by `count` of `kind`. The counts have no lower bound;
// the compass is held for any count from 0 up; rope counts `rope_piece` tiles per
// item and a negative count lowers it to 0 at most. Other kinds change nothing.
// "Arithmetic overflow" when a sum or product leaves the Int32 range.
void add(Inventory& inventory, int32_t kind, int32_t count);

// The screen shown when loot of the kind is picked up; none for an unknown kind.
int32_t pickup_screen(int32_t kind);

}  // namespace inventory

class MakeSomethingLootable final : public ECS::SystemOf<MakeSomethingLootable> {
 public:
  using ECS::SystemOf<MakeSomethingLootable>::SystemOf;
  std::string_view class_name() const override { return "MakeSomethingLootable"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<WillBeLootable>();
  }
  void process(Entity e) override;
};

class RemoveLootOnHitSystem final : public ECS::SystemOf<RemoveLootOnHitSystem> {
 public:
  using ECS::SystemOf<RemoveLootOnHitSystem>::SystemOf;
  std::string_view class_name() const override { return "RemoveLootOnHitSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<PlayerHitLootEvent>();
  }
  void process(Entity e) override;
};

class ProcessSkullsUse final : public ECS::SystemOf<ProcessSkullsUse> {
 public:
  using ECS::SystemOf<ProcessSkullsUse>::SystemOf;
  std::string_view class_name() const override { return "ProcessSkullsUse"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<UseSkullEvent>();
  }
  void process(Entity e) override;
};

class ProcessStatueUse final : public ECS::SystemOf<ProcessStatueUse> {
 public:
  using ECS::SystemOf<ProcessStatueUse>::SystemOf;
  std::string_view class_name() const override { return "ProcessStatueUse"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<UseStatueEvent>();
  }
  void process(Entity e) override;
};

class ProcessCompass final : public ECS::SystemOf<ProcessCompass> {
 public:
  using ECS::SystemOf<ProcessCompass>::SystemOf;
  std::string_view class_name() const override { return "ProcessCompass"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<CompassTarget>();
  }
  void process(Entity e) override;
};
