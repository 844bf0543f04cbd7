#include "render/render_system.h"

void RenderSystem::process(Entity) {}
