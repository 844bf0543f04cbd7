#include "render/camera.h"

void CameraSystem::init() {
  world->new_entity().set(CameraPosition{.x = 0, .y = 0, .zoom_x = 1.0f, .zoom_y = 1.0f, .rotation = 0});
}

void CameraSystem::execute() {}

void TrackCameraSystem::process(Entity) {}
