#pragma once
// Mouse input for throwing: the left button throws a flower, the right button throws
// the rope's hook, or takes back the rope that is out.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Left click with a flower and no reload pending: a flower throw request on the player.
class FlowerThrowingSystem final : public ECS::SystemOf<FlowerThrowingSystem> {
 public:
  using ECS::SystemOf<FlowerThrowingSystem>::SystemOf;
  std::string_view class_name() const override { return "FlowerThrowingSystem"; }
  void execute() override;
};

// Right click with rope owned and no rope out: a hook throw request on the player.
class RopeThrowingSystem final : public ECS::SystemOf<RopeThrowingSystem> {
 public:
  using ECS::SystemOf<RopeThrowingSystem>::SystemOf;
  std::string_view class_name() const override { return "RopeThrowingSystem"; }
  void execute() override;
};

// Takes the rope back on a right click, without a player position, or when it is
// paid out farther than the rope owned.
class CancelRopeSystem final : public ECS::SystemOf<CancelRopeSystem> {
 public:
  using ECS::SystemOf<CancelRopeSystem>::SystemOf;
  std::string_view class_name() const override { return "CancelRopeSystem"; }
  void execute() override;
};

// World point aimed at: the player's position moved by the cursor's offset from the
// screen's centre (the camera keeps the player there). Offsets in Float64, narrowed to
// Float32, added in Float32.
struct ThrowTarget {
  float x;
  float y;
};
ThrowTarget throw_target(RenderPosition player, float mouse_x, float mouse_y, int32_t screen_w, int32_t screen_h);
