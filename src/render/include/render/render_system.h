#pragma once
// Drawing of the level's sprites and tiles, once per frame, before every other drawing.
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Draws each entity that has a RenderPosition and a RenderSprite or RenderTile.
// Its filter walks the RenderTile entries first (one visit per entry), then the
// sprites of the entities without tiles.
class RenderSystem final : public ECS::SystemOf<RenderSystem> {
 public:
  using ECS::SystemOf<RenderSystem>::SystemOf;
  std::string_view class_name() const override { return "RenderSystem"; }
  std::optional<ECS::Filter> filter(ECS::World& over) const override {
    return ECS::Filter(over).all_of<RenderPosition>().any_of<RenderSprite, RenderTile>();
  }
  void process(Entity e) override;
  // The walk with the pools looked up once, not at every visit.
  void process_all(const ECS::Filter& filter) override;
};
