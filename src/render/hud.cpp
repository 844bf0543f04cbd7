#include "render/hud.h"

#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/globals.h"

namespace {
// The bar's fill goes over its back and frame.
constexpr int32_t kFillLayer = layer::kScreen + 1;
constexpr float kFillLeft = 16.0f;
constexpr float kFillTop = 14.0f;
constexpr float kFillBottom = 34.0f;
constexpr float kFillHeight = kFillBottom - kFillTop;
}  // namespace

HPBarFill hp_bar_fill(float hp) {
  const float x = hp * 178.0f / 100.0f + kFillLeft;
  return {x, x - kFillLeft};
}

void ShowDamageSystem::process(Entity e) {
  const bool damaged = e.has<Damage>();
  const int32_t old = e.get<DamagedTimer>().ticks;
  const GameConfig& config = game_config();
  if (damaged)
    e.set(DamagedTimer{config.damage_show_time});
  else if (old > 0)
    e.set(DamagedTimer{old - 1});
  // The colour follows the timer as it stood before this frame's hit, so a hit
  // shows from the next frame on.
  e.set(RenderColor{old > 0 ? config.damage_show_color : colour::kUntinted});
}

void ShowHPBarSystem::process(Entity e) {
  const float hp = e.get<Health>().hp;
  SetLayer(layer::kScreen);
  Sprite(res::kHpBarBack, 126.0f, 38.0f, 1.0f, 1.0f, 0.0f, colour::kUntinted);
  Sprite(res::kHpBarFrame, 105.0f, 24.0f, 1.0f, 1.0f, 0.0f, colour::kUntinted);
  SetLayer(kFillLayer);
  // Texture coordinates equal the distance from the top-left corner: the fill is
  // cut from the picture at its own scale, not stretched.
  const HPBarFill f = hp_bar_fill(hp);
  TexturedTriangle(res::kHpBarFill, kFillLeft, kFillTop, 0.0f, 0.0f, kFillLeft, kFillBottom, 0.0f, kFillHeight, f.x,
                   kFillBottom, f.u, kFillHeight);
  TexturedTriangle(res::kHpBarFill, kFillLeft, kFillTop, 0.0f, 0.0f, f.x, kFillTop, f.u, 0.0f, f.x, kFillBottom, f.u,
                   kFillHeight);
  SetLayer(layer::kWorld);
}
