#include "gameplay/enemies.h"

#include <cmath>

#include "ecs/checked.h"
#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/player.h"
#include "gameplay/home_point.h"

namespace {

constexpr int32_t kSkeletonWalkFrames = 10;  // 0..9
constexpr int32_t kSkeletonFirstDyingFrame = 11;
constexpr int32_t kSkeletonLastDyingFrame = 14;
constexpr int32_t kSkeletonTimer = 6;
constexpr int32_t kGhostFrames = 9;  // 0..8
constexpr int32_t kGhostDeadFrame = 9;
constexpr int32_t kGhostTimer = 10;
// Skeletons stand still in the first ticks of a level, while everything settles.
constexpr int32_t kSkeletonStartTick = 4;
// A skeleton stopped by an obstacle turns, but not again within this many ticks of a turn.
constexpr int32_t kStuckTurnTicks = 61;
constexpr double kStuckSpeed = 1e-9;
// A ghost whose player has no body measures him this far away.
constexpr double kNoPlayerDistance = 100000.0;

int32_t tick(ECS::World& world) { return world.get_singleton<GameState>().tick; }

int32_t next_frame(int32_t frame, int32_t count) {
  const int32_t r = checked::add(frame, int32_t{1}) % count;
  return r < 0 ? r + count : r;
}

void show_frame(Entity e, int32_t frame) { e.get_pointer<RenderTile>()->frame = frame; }

void kill(Entity e) {
  e.add<EnemyDead>();
  e.add<PhysicsBodyRemoveRequest>({false});
}

}  // namespace

void SkeletonAnimationSystem::process(Entity e) {
  const SkeletonAnimation anim = e.get<SkeletonAnimation>();
  if (anim.timer > 0) {
    e.set<SkeletonAnimation>({anim.frame, anim.timer - 1});
    return;
  }
  int32_t next;
  if (e.has<EnemyDying>()) {
    if (anim.frame >= kSkeletonLastDyingFrame) {
      kill(e);
      return;
    }
    next = anim.frame < kSkeletonFirstDyingFrame ? kSkeletonFirstDyingFrame : anim.frame + 1;
  } else {
    next = next_frame(anim.frame, kSkeletonWalkFrames);
  }
  e.set<SkeletonAnimation>({next, kSkeletonTimer});
  show_frame(e, next);
}

void SkeletonTurnOnWaypoint::process(Entity v) {
  const EnemyOnWaypoint record = v.get<EnemyOnWaypoint>();
  const Entity skeleton{record.entity_a.id, world};
  const Entity waypoint{record.entity_b.id, world};
  const int32_t direction = waypoint.get<SkeletonWaypoint>().direction;
  skeleton.set<SkeletonAI>({direction, tick(*world)});
}

void SkeletonAISystem::process(Entity e) {
  const SkeletonAI ai = e.get<SkeletonAI>();
  e.set<LookDirection>({ai.direction < 0});
  const int32_t now = tick(*world);
  if (now <= kSkeletonStartTick) return;
  const double vx = e.get<PhysicsPositionComponent>().vx;
  if (checked::sub(now, ai.last_turn_tick) >= kStuckTurnTicks && std::fabs(vx) < kStuckSpeed)
    e.set<SkeletonAI>({checked::sub(int32_t{0}, ai.direction), now});
  const GameConfig& config = game_config();
  const double target = static_cast<double>(ai.direction) * config.enemy_speed;
  const double force = vx < target ? config.enemy_force : -config.enemy_force;
  e.add<PhysicsApplyForceRequest>({force, 0.0, 0.0, 0.0, 0.0});
}

void GhostAnimationSystem::process(Entity e) {
  const GhostAnimation anim = e.get<GhostAnimation>();
  if (anim.timer > 0) {
    e.set<GhostAnimation>({anim.frame, anim.timer - 1});
    return;
  }
  const int32_t next = next_frame(anim.frame, kGhostFrames);
  e.set<GhostAnimation>({next, kGhostTimer});
  show_frame(e, next);
}

void GhostAISystem::process(Entity e) {
  if (e.has<EnemyDead>()) return;
  if (e.has<EnemyDying>()) {
    // A ghost has no dying animation: it shows its dead frame at once.
    kill(e);
    show_frame(e, kGhostDeadFrame);
    return;
  }
  const std::optional<PhysicsPositionComponent> target = gameplay::find_player_position(*world);
  const PhysicsPositionComponent self = e.get<PhysicsPositionComponent>();
  const InitialPosition home = gameplay::remembered_home(e, self);

  double dx = 0.0, dy = 0.0, d = kNoPlayerDistance;
  if (target) {
    dx = target->x - self.x;
    dy = target->y - self.y;
    d = std::sqrt(dx * dx + dy * dy);
  }
  const GameConfig& config = game_config();
  if (d > config.ghost_range) {
    dx = home.x - self.x;
    dy = home.y - self.y;
  } else {
    e.remove_if_present<InitialPosition>();
    e.set<LookDirection>({dx < 0.0});
  }

  PhysicsPositionRequest flight{};
  flight.mode = coords_mode::kAddVelocity;
  flight.vx = -0.5 * self.vx;
  flight.vy = -0.5 * self.vy;
  // On top of the player, or measuring him with a broken position, there is no
  // way to head: only the damping is kept, never a NaN velocity.
  if (d > 0.0 && std::isfinite(d)) {
    const double k = config.ghost_speed / d;
    flight.vx += dx * k;
    flight.vy += dy * k;
  }
  e.add<PhysicsPositionRequest>(flight);
}
