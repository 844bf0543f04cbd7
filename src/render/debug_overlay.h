/*
 * Declares the overlay system, which starts in init and draws in execute, together with a record
 * pairing an allocation total with its time.
 */
#pragma once
// Debug overlay.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class DrawDebugSystem : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "DrawDebugSystem"; }
  void init() override;
  void execute() override;

  // Constant, so the answer does not depend on whether the overlay is showing.
  bool toggled_by_debug_requests() const override { return true; }

  // Collector's total-allocation figure and the time it was sampled.
  struct AllocationSample {
    uint64_t total_bytes = 0;
    double seconds = 0;
  };
  int32_t counter = 0;
  AllocationSample sample;
};
