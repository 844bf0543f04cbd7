#include "render/render_system.h"

#include "engine/engine.h"
#include "engine/engine_ids.h"

void RenderSystem::process(Entity e) {
  ECS::World& w = *world;
  const RenderPosition pos = e.get<RenderPosition>();

  float sx = 1.0f, sy = 1.0f;
  if (const auto s = w.pool<RenderScale>().get_if(e.id)) sx = s->x, sy = s->y;
  float rot = 0.0f;
  if (const auto r = w.pool<RenderRotation>().get_if(e.id)) rot = r->angle;

  // The layer is set on every visit, so each entry lands where its entity asks.
  const auto own_layer = w.pool<RenderLayer>().get_if(e.id);
  SetLayer(own_layer ? own_layer->layer : layer::kWorld);

  uint32_t tint = colour::kUntinted;
  if (const auto c = w.pool<RenderColor>().get_if(e.id)) tint = c->color;

  if (const auto sprite = w.pool<RenderSprite>().get_if(e.id))
    Sprite(sprite->sprite.resource, pos.x + sprite->offset_x, pos.y + sprite->offset_y, sx, sy, rot, tint);
  // During the tile walk the cursor names the entry being visited, so this is that entry.
  if (const auto tile = w.pool<RenderTile>().get_if(e.id))
    DrawTiled(tile->tileset, tile->frame, pos.x + tile->offset_x, pos.y + tile->offset_y, sx, sy, rot, tint);
}
