#include "gameplay/floors.h"

#include <cmath>

#include "engine/engine_ids.h"
#include "game/config.h"

namespace {

// Floor contact thresholds on the contact normal (y grows downward, so a floor
// under the player has normal_y near +1) and on the contact's magnitude.
constexpr double kStandNormalY = 0.5;      // at or below: a wall or a ceiling
constexpr double kRampMinNormalX = 0.5;    // ramps lie strictly between these two
constexpr double kRampMaxNormalX = 0.95;
constexpr double kLevelNormalY = 0.99;     // below: the floor is not level
constexpr double kCrushMagnitude = 1e7;    // above: the player is being squeezed

template <class Tag>
void set_tag(Entity e, bool on) {
  if (on) {
    if (!e.has<Tag>()) e.add<Tag>();
  } else {
    e.remove_if_present<Tag>();
  }
}

}  // namespace

void ProcessMovingFloorSystem::process(Entity v) {
  const PlayerOnMovingFloorEvent record = v.get<PlayerOnMovingFloorEvent>();
  // The platform is a floor as well; the standing rules see it through this copy.
  PlayerOnFloorEvent copy;
  static_cast<Collision&>(copy) = record;
  v.add<PlayerOnFloorEvent>(copy);
  const Entity platform{record.entity_b.id, world};
  const Entity player{record.entity_a.id, world};
  const PhysicsPositionComponent moving = platform.get<PhysicsPositionComponent>();
  player.set<RelativeSpeed>({0.0 - moving.vx, 0.0 - moving.vy});
}

void CalculatePlayerSpeed::process(Entity e) {
  const PhysicsPositionComponent body = e.get<PhysicsPositionComponent>();
  PlayerSpeed speed{body.vx, body.vy};
  if (const auto relative = e.get_if<RelativeSpeed>()) {
    speed.vx += relative->vx;
    speed.vy += relative->vy;
  }
  e.set<PlayerSpeed>(speed);
}

void LandFloorSystem::process(Entity v) {
  const PlayerOnFloorEvent record = v.get<PlayerOnFloorEvent>();
  const Entity player{record.entity_a.id, world};
  if (record.magnitude > kCrushMagnitude) set_tag<UnderPressure>(player, true);
  if (!(record.normal_y > kStandNormalY)) return;
  set_tag<IsStanding>(player, true);
  const double nx = std::fabs(record.normal_x);
  set_tag<IsOnRamp>(player, kRampMinNormalX < nx && nx < kRampMaxNormalX);
  set_tag<IsCrawling>(player, record.normal_y < kLevelNormalY);
}

void FromFloorSystem::process(Entity e) {
  const PlayerSpeed speed = e.get<PlayerSpeed>();
  const double limit = game_config().gravity / 60.0 * 2.0;
  // Contact alone does not make a stand: a player leaving or hitting the floor fast is airborne.
  if (std::fabs(speed.vy) > limit) {
    e.remove<IsStanding>();
    e.remove_if_present<IsCrawling>();
  }
}

void MovingPlatformsSystem::process(Entity e) {
  const IsMovingPlatform platform = e.get<IsMovingPlatform>();
  const PhysicsPositionComponent body = e.get<PhysicsPositionComponent>();
  const double c = platform.horizontal ? body.x : body.y;
  if (static_cast<double>(platform.min) > c || c > static_cast<double>(platform.max)) {
    // Minus twice the velocity: the same speed the other way.
    PhysicsPositionRequest turn{};
    turn.mode = coords_mode::kAddVelocity;
    turn.vx = -2.0 * body.vx;
    turn.vy = -2.0 * body.vy;
    e.add<PhysicsPositionRequest>(turn);
  }
}
