#include "physics/position_sync.h"

#include "ecs/checked.h"

void SyncPositionWithPhysicsSystem::process(Entity e) {
  const PhysicsPositionComponent p = e.get<PhysicsPositionComponent>();
  if (e.has<RenderPosition>()) {
    // Both coordinates pass the range check before anything is written.
    const float x = checked::to_f32(p.x);
    const float y = checked::to_f32(p.y);
    e.update(RenderPosition{x, y});
  }
  if (e.has<RenderRotation>()) e.update(RenderRotation{checked::to_f32(p.angle)});
}
