#pragma once
// The player's health on screen: the damage flash and the HP bar.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Tints a damaged entity with damage_show_color for damage_show_time frames.
class ShowDamageSystem final : public ECS::SystemOf<ShowDamageSystem> {
 public:
  using ECS::SystemOf<ShowDamageSystem>::SystemOf;
  std::string_view class_name() const override { return "ShowDamageSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<RenderColor, Health, DamagedTimer>().exclude<IsTeleporting>();
  }
  void process(Entity e) override;
};

// Draws the bar's frame pictures and a fill 1.78 units wide per hit point.
class ShowHPBarSystem final : public ECS::SystemOf<ShowHPBarSystem> {
 public:
  using ECS::SystemOf<ShowHPBarSystem>::SystemOf;
  std::string_view class_name() const override { return "ShowHPBarSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<ShowHealth, Health>();
  }
  void process(Entity e) override;
};

// Right edge of the fill (X) and the texture's u there (X - 16), in Float32.
struct HPBarFill {
  float x;
  float u;
};
HPBarFill hp_bar_fill(float hp);
