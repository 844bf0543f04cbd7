#pragma once
// The view: CameraSystem hands CameraPosition to the engine at the start of each frame;
// TrackCameraSystem recomputes it from the entity that carries TrackingCamera.
#include <cstdint>
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Creates CameraPosition (0, 0, zoom 1, 1, rotation 0) and passes it to the engine each frame.
class CameraSystem final : public ECS::SystemOf<CameraSystem> {
 public:
  using ECS::SystemOf<CameraSystem>::SystemOf;
  std::string_view class_name() const override { return "CameraSystem"; }
  void init() override;
  void execute() override;
};

// Puts the tracked entity in the middle of the view, with the tuned zoom.
class TrackCameraSystem final : public ECS::SystemOf<TrackCameraSystem> {
 public:
  using ECS::SystemOf<TrackCameraSystem>::SystemOf;
  std::string_view class_name() const override { return "TrackCameraSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<TrackingCamera>().any_of<RenderPosition, RenderRotation>();
  }
  void process(Entity e) override;
};

// One axis of the view's corner: pos less half the extent, in Float64, narrowed to Float32.
float camera_corner(float pos, int32_t extent);

// The intro level's pixel snapping: truncated toward zero, then 0.5 added.
// "Arithmetic overflow" when the value has no Int32 truncation.
float snap_to_half_pixel(float v);
