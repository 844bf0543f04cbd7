#pragma once
// Debug overlay: the engine's physics outlines, the collector's allocation rate and
// the entry count of every non-empty component pool. Switched on and off with P.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

class DrawDebugSystem final : public ECS::SystemOf<DrawDebugSystem> {
 public:
  // Monotonic time since an arbitrary start, and the collector's running total of bytes.
  using Clock = std::function<std::chrono::nanoseconds()>;
  using HeapTotal = std::function<uint64_t()>;

  explicit DrawDebugSystem(ECS::World& world);
  DrawDebugSystem(ECS::World& world, Clock clock, HeapTotal heap_total);

  std::string_view class_name() const override { return "DrawDebugSystem"; }
  void init() override;
  void execute() override;

  // A frame with any InvertDebugRender request switches the overlay on or off.
  bool toggle_requested() const override { return world->count<InvertDebugRender>() > 0; }

  // 64 bits: with the overlay off for a while, one interval can exceed 2 GiB.
  uint64_t allocated_in_last_interval = 0;
  uint64_t last_total_allocated = 0;
  std::chrono::nanoseconds last_sample_time{};

 private:
  // Takes a new sample when more than a second has passed since the last one.
  void sample();

  Clock clock_;
  HeapTotal heap_total_;
};
