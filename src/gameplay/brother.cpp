/*
 * Steers the brother toward marked loot or, when nothing is marked, toward the player, and pulls
 * him back to a remembered home when that goal is too far away. The MarkedByBrother tag carries
 * the choice of loot between passes: find_target sets it at the end of one pass, and a later
 * process reads it or takes it off. Movement leaves here as a velocity request, so position and
 * velocity are not written directly.
 */
#include "gameplay/brother.h"

#include <cmath>
#include <optional>

#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/player.h"
#include "gameplay/home_point.h"

namespace {

// Without a target the brother counts as this far from it.
constexpr double kNoTarget = 100000.0;

double distance(double ax, double ay, double bx, double by) {
  const double dx = ax - bx;
  const double dy = ay - by;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void BrotherAISystem::process(Entity g) {
  const GameConfig& config = game_config();
  const double tile = static_cast<double>(config.tile_size);
  const PhysicsPositionComponent b = g.get<PhysicsPositionComponent>();
  const BrotherAI ai = g.get<BrotherAI>();

  // Taken before the chase decision, so a home exists in case this pass holds him back.
  const InitialPosition hold = gameplay::remembered_home(g, b);
  const std::optional<PhysicsPositionComponent> at_player = gameplay::find_player_position(*world);
  const std::optional<Entity> marked = world->pool<MarkedByBrother>().first_entity();

  double dx = 0.0;
  double dy = 0.0;
  double length = kNoTarget;
  std::optional<PhysicsPositionComponent> target;
  if (marked)
    target = marked->get<PhysicsPositionComponent>();
  else
    target = at_player;
  if (target) {
    dx = target->x - b.x;
    dy = target->y - b.y;
    length = distance(target->x, target->y, b.x, b.y);
  }
  // Reaching counts for marked loot, not for the player. With a tile of 32 the loot must be closer
  // than 16.
  const bool near = marked.has_value() && length < tile * 0.5;

  // reached_loot is the value stored by the previous pass. With a tile of 32 it holds him back
  // while the goal is closer than 80.
  const bool hold_back = length > config.brother_range || (ai.reached_loot && length < tile * 2.5);
  if (hold_back) {
    dx = hold.x - b.x;
    dy = hold.y - b.y;
    if (marked) marked->remove<MarkedByBrother>();
  } else {
    // Forgetting the home during a chase makes the next hold start from where he gave up, not from
    // an old place.
    g.remove_if_present<InitialPosition>();
    g.set<LookDirection>({dx < 0.0});
  }

  // marked was read before the tag could be removed above, so a pass that drops its loot does not
  // pick a new one; that waits for a later pass.
  if (at_player && ai.seeks_loot && !marked) find_target(b, *at_player);
  g.set<BrotherAI>({ai.seeks_loot, near});

  PhysicsPositionRequest steer;
  steer.mode = coords_mode::kAddVelocity;
  // Added to the current velocity, these leave half of vx and a tenth of vy: (10, 10) becomes (5,
  // 1) before steering.
  steer.vx = b.vx * -0.5;
  steer.vy = b.vy * -0.9;
  // Standing on the target, or measuring it with a broken position, gives no direction
  // to steer in: only the damping is kept, never a NaN velocity.
  if (length > 0.0 && std::isfinite(length)) {
    // In a chase this scales the offset to ghost_speed: (30, 40) has length 50 and adds 0.6 and
    // 0.8 of it.
    const double k = config.ghost_speed / length;
    steer.vx += dx * k;
    steer.vy += dy * k;
  }
  g.add<PhysicsPositionRequest>(steer);
}

// Scans the whole Lootable pool and tags the entity closest to the brother that passes both range
// tests; if none passes, no tag is set.
void BrotherAISystem::find_target(const PhysicsPositionComponent& b, const PhysicsPositionComponent& p) {
  const GameConfig& config = game_config();
  const double tile = static_cast<double>(config.tile_size);
  const ECS::Pool<Lootable>& loot = world->pool<Lootable>();
  std::optional<Entity> best;
  double best_distance = 0.0;
  for (int32_t i = 0; i < loot.count; ++i) {
    const Entity q{loot.entities[static_cast<size_t>(i)], world};
    const PhysicsPositionComponent at = q.get<PhysicsPositionComponent>();
    // The player's limit is one tile tighter than the brother's own limit below.
    if (distance(at.x, at.y, p.x, p.y) > config.brother_range - tile) continue;
    const double from_brother = distance(at.x, at.y, b.x, b.y);
    if (from_brother > config.brother_range) continue;
    // The strict comparison keeps the earlier pool entry when two are equally far.
    if (!best || from_brother < best_distance) {
      best = q;
      best_distance = from_brother;
    }
  }
  if (best) best->set<MarkedByBrother>();
}

// Tags the touched entity with NextLevel on level 3; on other levels a touch changes nothing.
void ProcessBrotherTouch::process(Entity e) {
  if (world->get_singleton<GameLevel>().level == 3) e.set<NextLevel>();
}
