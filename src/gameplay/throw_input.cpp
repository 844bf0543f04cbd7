#include "gameplay/throw_input.h"

#include <optional>

#include "ecs/checked.h"
#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/player.h"
#include "gameplay/rope.h"
#include "physics/materials.h"

namespace {

// The player who may throw now: present, not reloading, and without a request
// already waiting (a hook request stays on the player until the next frame's throw,
// and the player holds one request at a time).
std::optional<Entity> ready_thrower(ECS::World& world) {
  const std::optional<Entity> p = gameplay::find_player(world);
  if (!p || p->has<ThrowDelay>() || p->has<ShouldThrow>()) return std::nullopt;
  return p;
}

// The aimed point, or none when the cursor is on the player: no direction to throw in.
std::optional<ThrowTarget> aim(Entity thrower) {
  const RenderPosition pos = thrower.get<RenderPosition>();
  const ThrowTarget t =
      throw_target(pos, MouseGet(mouse::kXAxis), MouseGet(mouse::kYAxis), EngineGet(engine_get::kScreenWidth),
                   EngineGet(engine_get::kScreenHeight));
  if (t.x == pos.x && t.y == pos.y) return std::nullopt;
  return t;
}

void request_throw(Entity thrower, ThrowTarget t, int32_t material, double speed) {
  thrower.world->pool<ShouldThrow>().add(thrower.id, ShouldThrow{.target_x = t.x,
                                                                 .target_y = t.y,
                                                                 .delay = game_config().throw_flower_delay,
                                                                 .material = material,
                                                                 .speed = speed});
}

}  // namespace

ThrowTarget throw_target(RenderPosition player, float mouse_x, float mouse_y, int32_t screen_w, int32_t screen_h) {
  const float dx = static_cast<float>(static_cast<double>(mouse_x) - static_cast<double>(screen_w) * 0.5);
  const float dy = static_cast<float>(static_cast<double>(mouse_y) - static_cast<double>(screen_h) * 0.5);
  return {player.x + dx, player.y + dy};
}

void FlowerThrowingSystem::execute() {
  if (MouseState(mouse::kLeftButton) != key_state::kWentDown) return;
  Inventory& inv = *world->singleton_pointer<Inventory>();
  if (inv.flowers <= 0) return;
  const auto thrower = ready_thrower(*world);
  if (!thrower) return;
  const auto target = aim(*thrower);
  if (!target) return;  // the flower is kept
  inv.flowers = checked::sub(inv.flowers, 1);
  request_throw(*thrower, *target, material::flower, game_config().throw_flower_speed);
}

void RopeThrowingSystem::execute() {
  if (MouseState(mouse::kRightButton) != key_state::kWentDown) return;
  if (world->count<RopeUser>() > 0) return;  // a hook flies or a rope is anchored
  if (world->singleton_pointer<Inventory>()->rope <= 0) return;
  const auto thrower = ready_thrower(*world);
  if (!thrower) return;
  const auto target = aim(*thrower);
  if (!target) return;
  // The tuning record has one delay for both throws; the rope is paid when taken back.
  request_throw(*thrower, *target, material::hook, game_config().throw_rope_speed);
}

void CancelRopeSystem::execute() {
  const auto rope = world->pool<RopeUser>().first_entity();
  if (!rope) return;
  // Without a live player (a rejected level before its restart) there is nobody to take the rope back.
  const std::optional<Entity> p = gameplay::find_player(*world);
  if (!p) return;
  bool cancel = MouseState(mouse::kRightButton) == key_state::kWentDown || !p->has<PhysicsPositionComponent>();
  if (!cancel) {
    rope->get<RopeUser>();
    cancel = distance_from_player_in_tiles(*rope) > rope->get<Inventory>().rope;
  }
  if (!cancel) return;
  rope->get<RopeUser>();
  cancel_rope(*rope);
}
