/*
 * Returns an entity's stored InitialPosition, or creates and stores one when it has none.
 */
#include "gameplay/home_point.h"

namespace gameplay {

InitialPosition remembered_home(Entity e, const PhysicsPositionComponent& at) {
  if (const auto known = e.get_if<InitialPosition>()) return *known;
  const InitialPosition home{at.x, at.y - 1.0};
  e.set<InitialPosition>(home);
  return home;
}

}  // namespace gameplay
