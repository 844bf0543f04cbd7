#pragma once
// The player's health on screen: the damage flash and the HP bar.
#include <string_view>

#include "ecs/ecs.h"

// Tints a damaged entity with damage_show_color for damage_show_time frames.
class ShowDamageSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShowDamageSystem"; }
  void process(Entity e) override;
};

// Draws the bar's frame pictures and a fill 1.78 units wide per hit point.
class ShowHPBarSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ShowHPBarSystem"; }
  void process(Entity e) override;
};

// Right edge of the fill (X) and the texture's u there (X - 16), in Float32.
struct HPBarFill {
  float x;
  float u;
};
HPBarFill hp_bar_fill(float hp);
