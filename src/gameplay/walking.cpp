/*
 * Turns input into facing and horizontal forces on the player. ReactPlayerSystem copies events
 * from the input entity to each receiver, where the other two systems read them. MovePlayerSystem
 * pushes while a direction is held; without one it brakes a standing player and finally holds him
 * in place. Its speeds come from PlayerSpeed, which is measured against the floor, not the world.
 */
#include "gameplay/walking.h"

#include <cmath>

#include "engine/engine_ids.h"
#include "game/config.h"

namespace {

// Below this the player is taken as not moving at all relative to his floor.
constexpr double kStill = 0.000001;

void push(Entity e, double fx) { e.add<PhysicsApplyForceRequest>({fx, 0.0, 0.0, 0.0, 0.0}); }

}  // namespace

void ReactPlayerSystem::init() {
  // Receivers are excluded because process puts the same events on them; otherwise a receiver
  // could be found as its own input source.
  input_events = ECS::Filter(*world).any_of<MovePlayerEvent, JumpPlayerEvent>().exclude<ReceiveMoveEvents>();
}

void ReactPlayerSystem::process(Entity e) {
  if (!input_events) throw ECS::Error("ReactPlayerSystem#input_events cannot be nil");
  const std::optional<Entity> source = input_events->find_entity();
  if (!source) return;
  if (auto move = source->get_if<MovePlayerEvent>()) e.set<MovePlayerEvent>(*move);
  if (source->has<JumpPlayerEvent>() && !e.has<JumpPlayerEvent>()) e.add<JumpPlayerEvent>();
}

void TurnPlayerSystem::process(Entity e) {
  const int32_t direction = e.get<MovePlayerEvent>().direction;
  e.set<LookDirection>({direction < 0});
}

void MovePlayerSystem::process(Entity e) {
  const std::optional<MovePlayerEvent> move = e.get_if<MovePlayerEvent>();
  const double d = move ? static_cast<double>(move->direction) : 0.0;
  const PlayerSpeed speed = e.get<PlayerSpeed>();
  const PhysicsPositionComponent body = e.get<PhysicsPositionComponent>();
  const bool standing = e.has<IsStanding>();
  const GameConfig& config = game_config();

  if (d != 0.0) {
    // Speed in the wanted direction: moving left at -5 with left held gives 5, with right held -5,
    // so turning round is never blocked by the limit.
    const double along = d < 0.0 ? -speed.vx : speed.vx;
    if (along > config.player_speed) return;
    push(e, d * (standing ? config.player_walk_force : config.player_air_walk_force));
    return;
  }

  if (!standing) return;
  // A flying hook or an attached rope pulls the player; braking would fight it.
  if (world->count<RopeUser>() > 0) return;
  const double s = std::fabs(speed.vx);
  if (s < kStill) return;
  if (s >= config.speedcontrol_zero) {
    // Below speedcontrol_scale the brake weakens with speed, so at half that speed it has half the
    // force and does not throw the player backwards.
    const double force =
        s < config.speedcontrol_scale ? config.player_stop_force * s / config.speedcontrol_scale : config.player_stop_force;
    push(e, speed.vx > 0.0 ? -force : force);
    return;
  }
  // On slopes the hold is left to friction.
  if (e.has<IsOnRamp>() || e.has<IsCrawling>()) return;
  PhysicsPositionRequest hold{};
  hold.mode = coords_mode::kSet;
  hold.x = body.x;
  hold.y = body.y;
  // Taking the relative speed off leaves the floor's own: a body at 32 moving 2 against its floor
  // is set to 30 and rides along.
  hold.vx = body.vx - speed.vx;
  hold.vy = body.vy - speed.vy;
  e.add<PhysicsPositionRequest>(hold);
}
