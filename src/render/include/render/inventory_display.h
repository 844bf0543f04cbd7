#pragma once
// The player's items in the top-left corner: icons, counts and the rope left.
#include <cstdint>
#include <string>
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Creates the Inventory (one statuette) and draws it every frame on layer 100.
class ShowInventory final : public ECS::SystemOf<ShowInventory> {
 public:
  using ECS::SystemOf<ShowInventory>::SystemOf;
  std::string_view class_name() const override { return "ShowInventory"; }
  void init() override;
  void execute() override;
};

// The rope the player could still pay out: owned rope less the rope out now.
// "Arithmetic overflow" outside the Int32 range.
int32_t rope_left(const Inventory& inventory, ECS::World& world);

// The rope label: the number followed directly by "м.".
std::string rope_label(int32_t left);
