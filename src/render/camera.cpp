/*
 * Keeps the view in one CameraPosition singleton. CameraSystem creates it in init and passes it to
 * the engine in execute, and TrackCameraSystem overwrites it from the tracked entity, so a new
 * position takes effect at the next execute.
 */
#include "render/camera.h"

#include "ecs/checked.h"
#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/config.h"

namespace {
// The intro level is drawn pixel-exact; the others follow the player smoothly.
constexpr int32_t kSnappedLevel = 1;
}  // namespace

// With pos 500 and extent 800 the corner is 500 - 400 = 100.
float camera_corner(float pos, int32_t extent) {
  return static_cast<float>(static_cast<double>(pos) - static_cast<double>(extent) * 0.5);
}

float snap_to_half_pixel(float v) {
  // An Int32 truncation is required; 2^31 itself has none, so it is an overflow too.
  return static_cast<float>(checked::to<int32_t>(v)) + 0.5f;
}

void CameraSystem::init() {
  world->new_entity().set(CameraPosition{.x = 0, .y = 0, .zoom_x = 1.0f, .zoom_y = 1.0f, .rotation = 0});
}

void CameraSystem::execute() {
  const CameraPosition c = world->get_singleton<CameraPosition>();
  Camera(c.x, c.y, c.zoom_x, c.zoom_y, c.rotation);
}

void TrackCameraSystem::process(Entity e) {
  ECS::World& w = *world;
  float cx = 0.0f, cy = 0.0f;
  // The filter also lets in an entity with only a rotation; the corner then stays at 0, 0.
  if (const auto pos = w.pool<RenderPosition>().get_if(e.id)) {
    cx = camera_corner(pos->x, EngineGet(engine_get::kViewWidth));
    cy = camera_corner(pos->y, EngineGet(engine_get::kViewHeight));
  }
  float rot = 0.0f;
  if (const auto r = w.pool<RenderRotation>().get_if(e.id)) rot = r->angle;

  ECS::Pool<CameraPosition>& camera = w.pool<CameraPosition>();
  // Checked before the write so that the error can name the tracked entity.
  if (camera.count == 0) throw ECS::Error(camera.not_present_message(e.id));

  if (w.get_singleton<GameLevel>().level == kSnappedLevel) {
    cx = snap_to_half_pixel(cx);
    cy = snap_to_half_pixel(cy);
  }
  const float zoom = checked::to_f32(game_config().camera);
  camera.set_singleton(CameraPosition{.x = cx, .y = cy, .zoom_x = zoom, .zoom_y = zoom, .rotation = rot});
}
