#include "render/debug_overlay.h"

void DrawDebugSystem::init() {
  // The overlay starts hidden.
  active = false;
}

void DrawDebugSystem::execute() {}
