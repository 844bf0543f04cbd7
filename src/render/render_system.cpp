#include "render/render_system.h"

#include "engine/engine.h"
#include "engine/engine_ids.h"

namespace {

// The pools one visit reads; they live as long as the world.
struct RenderPools {
  const ECS::Membership& members;
  const ECS::Pool<RenderPosition>& position;
  const ECS::Pool<RenderScale>& scale;
  const ECS::Pool<RenderRotation>& rotation;
  const ECS::Pool<RenderLayer>& layer;
  const ECS::Pool<RenderColor>& color;
  const ECS::Pool<RenderSprite>& sprite;
  const ECS::Pool<RenderTile>& tile;

  explicit RenderPools(const ECS::World& w)
      : members(w.members()),
        position(w.pool<RenderPosition>()),
        scale(w.pool<RenderScale>()),
        rotation(w.pool<RenderRotation>()),
        layer(w.pool<RenderLayer>()),
        color(w.pool<RenderColor>()),
        sprite(w.pool<RenderSprite>()),
        tile(w.pool<RenderTile>()) {}
};

template <class T>
constexpr uint64_t bit_of = uint64_t(1) << ECS::component_index<T>;
// All of them sit in the first word of an entity's membership row.
static_assert(ECS::component_index<RenderSprite> < 64 && ECS::component_index<RenderTile> < 64 &&
              ECS::component_index<RenderRotation> < 64 && ECS::component_index<RenderScale> < 64 &&
              ECS::component_index<RenderLayer> < 64 && ECS::component_index<RenderColor> < 64);

// A level tile holds none of the optional components: one look at the entity's
// membership row answers for all of them, and only the ones it holds are looked up.
// Each lookup still tries the pool's cursor before its index.
__attribute__((always_inline)) inline void draw(const RenderPools& p, uint64_t id) {
  uint64_t row[ECS::Membership::kMaxWords];
  const uint64_t held = p.members.row(id, row) ? row[0] : 0;

  // Most visits are level tiles, with none of the optional components: the defaults
  // go straight to the engine, and only the position and the tile are looked up.
  constexpr uint64_t kOptional = bit_of<RenderScale> | bit_of<RenderRotation> | bit_of<RenderLayer> |
                                 bit_of<RenderColor> | bit_of<RenderSprite>;
  if (!(held & kOptional)) [[likely]] {
    const RenderPosition& pos = p.position.get(id);
    SetLayer(layer::kWorld);
    if (held & bit_of<RenderTile>)
      if (const RenderTile* tile = p.tile.find(id))
        DrawTiled(tile->tileset, tile->frame, pos.x + tile->offset_x, pos.y + tile->offset_y, 1.0f, 1.0f, 0.0f,
                  colour::kUntinted);
    return;
  }

  // The layer is set on every visit, so each entry lands where its entity asks. The
  // reads change nothing, so the call comes first and the values read after it stay
  // in registers up to the drawing.
  const RenderLayer* own_layer = (held & bit_of<RenderLayer>) ? p.layer.find(id) : nullptr;
  SetLayer(own_layer ? own_layer->layer : layer::kWorld);

  const RenderPosition& pos = p.position.get(id);
  float sx = 1.0f, sy = 1.0f;
  if (held & bit_of<RenderScale>)
    if (const RenderScale* s = p.scale.find(id)) sx = s->x, sy = s->y;
  float rot = 0.0f;
  if (held & bit_of<RenderRotation>)
    if (const RenderRotation* r = p.rotation.find(id)) rot = r->angle;
  uint32_t tint = colour::kUntinted;
  if (held & bit_of<RenderColor>)
    if (const RenderColor* c = p.color.find(id)) tint = c->color;

  if (held & bit_of<RenderSprite>)
    if (const RenderSprite* sprite = p.sprite.find(id))
      Sprite(sprite->sprite.resource, pos.x + sprite->offset_x, pos.y + sprite->offset_y, sx, sy, rot, tint);
  // During the tile walk the cursor names the entry being visited, so this is that entry.
  if (held & bit_of<RenderTile>)
    if (const RenderTile* tile = p.tile.find(id))
      DrawTiled(tile->tileset, tile->frame, pos.x + tile->offset_x, pos.y + tile->offset_y, sx, sy, rot, tint);
}

}  // namespace

void RenderSystem::process(Entity e) { draw(RenderPools(*world), e.id); }

void RenderSystem::process_all(const ECS::Filter& filter) {
  const RenderPools pools(*world);
  // A copy in the visit itself: one load fewer on the way to every pool.
  filter.each_entity([pools](Entity e) __attribute__((always_inline)) { draw(pools, e.id); });
}
