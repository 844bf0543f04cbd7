#include "level/level_build.h"

#include <vector>

#include "engine/engine.h"

// Placeholder until the level build exists: clears the previous level and
// builds an empty one.
void load_level(ECS::World& world, bool use_intro) {
  (void)use_intro;
  auto& pool = world.pool<PartOfLevel>();
  std::vector<uint64_t> ids(pool.entities.begin(), pool.entities.begin() + pool.count);
  for (const uint64_t id : ids) Entity{id, &world}.destroy();
  PhysicsReset();
  world.pool<GameState>().set_singleton(GameState{.tick = 0});
}
