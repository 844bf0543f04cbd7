#include "render/render_system.h"

#include "engine/engine.h"
#include "engine/engine_ids.h"

void RenderSystem::process(Entity e) {
  const ECS::World& w = *world;
  const uint64_t id = e.id;
  const RenderPosition& pos = w.pool<RenderPosition>().get(id);

  float sx = 1.0f, sy = 1.0f;
  if (const RenderScale* s = w.pool<RenderScale>().find(id)) sx = s->x, sy = s->y;
  float rot = 0.0f;
  if (const RenderRotation* r = w.pool<RenderRotation>().find(id)) rot = r->angle;

  // The layer is set on every visit, so each entry lands where its entity asks.
  const RenderLayer* own_layer = w.pool<RenderLayer>().find(id);
  SetLayer(own_layer ? own_layer->layer : layer::kWorld);

  uint32_t tint = colour::kUntinted;
  if (const RenderColor* c = w.pool<RenderColor>().find(id)) tint = c->color;

  if (const RenderSprite* sprite = w.pool<RenderSprite>().find(id))
    Sprite(sprite->sprite.resource, pos.x + sprite->offset_x, pos.y + sprite->offset_y, sx, sy, rot, tint);
  // During the tile walk the cursor names the entry being visited, so this is that entry.
  if (const RenderTile* tile = w.pool<RenderTile>().find(id))
    DrawTiled(tile->tileset, tile->frame, pos.x + tile->offset_x, pos.y + tile->offset_y, sx, sy, rot, tint);
}
