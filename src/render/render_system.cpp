#include "render/render_system.h"

#include "engine/engine.h"
#include "engine/engine_ids.h"

namespace {

// The pool's entry for the entity, in place, or none: the cursor first, then the index.
// A pointer rather than an optional copy, so that a tile's visit stays a few loads and
// no value is built only to be tested. An empty pool (no rotation or tint in most
// frames) answers from its count alone.
template <class T>
QV_HOT const T* entry_of(const ECS::Pool<T>& pool, uint64_t id) {
  if (pool.count == 0) return nullptr;
  if (pool.cursor.entity == id) return &pool.value_at(pool.cursor.slot);
  const int32_t s = pool.index.find(id);
  return s < 0 ? nullptr : &pool.value_at(s);
}

}  // namespace

void RenderSystem::process(Entity e) {
  const ECS::World& w = *world;
  const uint64_t id = e.id;
  const RenderPosition& pos = w.pool<RenderPosition>().get(id);

  float sx = 1.0f, sy = 1.0f;
  if (const RenderScale* s = entry_of(w.pool<RenderScale>(), id)) sx = s->x, sy = s->y;
  float rot = 0.0f;
  if (const RenderRotation* r = entry_of(w.pool<RenderRotation>(), id)) rot = r->angle;

  // The layer is set on every visit, so each entry lands where its entity asks.
  const RenderLayer* own_layer = entry_of(w.pool<RenderLayer>(), id);
  SetLayer(own_layer ? own_layer->layer : layer::kWorld);

  uint32_t tint = colour::kUntinted;
  if (const RenderColor* c = entry_of(w.pool<RenderColor>(), id)) tint = c->color;

  if (const RenderSprite* sprite = entry_of(w.pool<RenderSprite>(), id))
    Sprite(sprite->sprite.resource, pos.x + sprite->offset_x, pos.y + sprite->offset_y, sx, sy, rot, tint);
  // During the tile walk the cursor names the entry being visited, so this is that entry.
  if (const RenderTile* tile = entry_of(w.pool<RenderTile>(), id))
    DrawTiled(tile->tileset, tile->frame, pos.x + tile->offset_x, pos.y + tile->offset_y, sx, sy, rot, tint);
}
