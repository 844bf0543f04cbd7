/*
 * Draws the physics outlines, an allocation figure and a line per non-empty pool. execute calls
 * sample, which refreshes the figure only when more than a second has passed and otherwise leaves
 * the last one on screen. The clock and the heap counter are passed in as functions, so both can
 * be replaced, and the short constructor supplies the real ones.
 */
#include "render/debug_overlay.h"

#include <string>

#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/globals.h"

namespace {

constexpr int32_t kPhysicsLayer = 20;
constexpr float kTextX = 800.0f;
constexpr float kGcLineY = 10.0f;
constexpr float kFirstPoolLineY = 30.0f;
constexpr float kLineStep = 12.0f;
constexpr std::chrono::nanoseconds kSampleInterval = std::chrono::seconds(1);

std::chrono::nanoseconds monotonic_now() {
  // Intervals are measured on a clock that a change of the system time cannot turn back.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

int32_t debug_font() { return font_table().fetch(FontRole::Debug).handle; }

}  // namespace

DrawDebugSystem::DrawDebugSystem(ECS::World& world)
    : DrawDebugSystem(world, monotonic_now, [] { return qv::engine::heap_total_bytes(); }) {}

DrawDebugSystem::DrawDebugSystem(ECS::World& world, Clock clock, HeapTotal heap_total)
    : ECS::SystemOf<DrawDebugSystem>(world), clock_(std::move(clock)), heap_total_(std::move(heap_total)) {
  // The starting point is the total at construction, so the first figure leaves out what was
  // allocated earlier.
  last_total_allocated = heap_total_();
  last_sample_time = clock_();
}

void DrawDebugSystem::init() {
  // The overlay starts hidden.
  active = false;
}

void DrawDebugSystem::sample() {
  const std::chrono::nanoseconds now = clock_();
  // After a sample at 5.0 s, a call at exactly 6.0 s still returns and one at 6.1 s samples. The
  // result is not divided by the elapsed time, so after a long pause it covers the whole pause.
  if (now - last_sample_time <= kSampleInterval) return;
  const uint64_t total = heap_total_();
  // The total only grows; a smaller one (another heap's count) gives 0, not a wrapped figure.
  allocated_in_last_interval = total >= last_total_allocated ? total - last_total_allocated : 0;
  last_total_allocated = total;
  last_sample_time = now;
}

void DrawDebugSystem::execute() {
  SetLayer(kPhysicsLayer);
  DebugPhysicsRender();
  SetLayer(layer::kScreen);
  const int32_t font = debug_font();
  sample();
  // Integer division drops the remainder: 2345678 bytes are shown as 2345.
  const std::string gc = "GC: " + std::to_string(allocated_in_last_interval / 1000);
  DrawText(font, gc.c_str(), kTextX, kGcLineY);

  float y = kFirstPoolLineY;
  std::string line;
  for (const ECS::BasePool* pool : world->pools()) {
    // Skipped before y moves, so empty pools leave no gap: the drawn lines sit at 30, 42, 54 and
    // so on.
    if (pool->count == 0) continue;
    line.assign(pool->name());
    line += ": ";
    line += std::to_string(pool->count);
    DrawText(font, line.c_str(), kTextX, y);
    y += kLineStep;
  }
}
