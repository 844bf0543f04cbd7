// Sprite and tile drawing: the order and the arguments of the engine calls.
#include "render/render_fixture.h"
#include "render/render_system.h"

namespace {

using Strings = std::vector<std::string>;

TEST_F(RenderTest, TilesComeFirstInSlotOrderThenSpritesOfEntitiesWithoutTiles) {
  // Created first, but drawn after every tile.
  Entity sprite_only = world.new_entity();
  sprite_only.add(RenderPosition{10, 20}).add(RenderSprite{SpriteHandle{7}, 2, -3});

  Entity mirrored = world.new_entity();
  mirrored.add(RenderPosition{100, 200})
      .add(RenderScale{-1, 1})
      .add(RenderLayer{3})
      .add(RenderRotation{45})
      .add(RenderColor{0x11223344u})
      .add(RenderTile{2, 5, 0, -10});

  Entity three_tiles = world.new_entity();
  three_tiles.add(RenderPosition{0, 0});
  for (int f = 0; f < 3; ++f) three_tiles.add(RenderTile{1, f, 64.0f * f, 0});

  // A sprite and two tiles: drawn once per tile, the sprite each time before the tile.
  Entity both = world.new_entity();
  both.add(RenderPosition{5, 5}).add(RenderSprite{SpriteHandle{2}, 0, 0});
  both.add(RenderTile{3, 1, 0, 0}).add(RenderTile{3, 2, 0, 0});

  Entity teleporting = world.new_entity();
  teleporting.add(RenderPosition{1, 2}).add(RenderColor{0}).add(RenderSprite{SpriteHandle{18}, 0, 0});

  Entity no_position = world.new_entity();
  no_position.add(RenderSprite{SpriteHandle{16}, 0, 0});

  group<RenderSystem>().execute();

  const Strings expected = {
      "SetLayer 3",
      "DrawTiled 2 5 287454020 100 190 -1 1 45",
      "SetLayer 1",
      "DrawTiled 1 0 4294967295 0 0 1 1 0",
      "SetLayer 1",
      "DrawTiled 1 1 4294967295 64 0 1 1 0",
      "SetLayer 1",
      "DrawTiled 1 2 4294967295 128 0 1 1 0",
      "SetLayer 1",
      "Sprite 2 4294967295 5 5 1 1 0",
      "DrawTiled 3 1 4294967295 5 5 1 1 0",
      "SetLayer 1",
      "Sprite 2 4294967295 5 5 1 1 0",
      "DrawTiled 3 2 4294967295 5 5 1 1 0",
      "SetLayer 1",
      "Sprite 7 4294967295 12 17 1 1 0",
      "SetLayer 1",
      "Sprite 18 0 1 2 1 1 0",
  };
  EXPECT_EQ(drawn(), expected);
}

// The optional components are read as the entity holds them at the frame: set ones
// count, removed ones give the defaults again, re-added ones their new value.
TEST_F(RenderTest, OptionalComponentsFollowAddSetAndRemove) {
  Entity changed = world.new_entity();
  changed.add(RenderPosition{10, 20}).add(RenderTile{1, 0, 0, 0});
  changed.set(RenderScale{2, 3}).set(RenderLayer{4}).set(RenderColor{5}).set(RenderRotation{6});
  Entity dropped = world.new_entity();
  dropped.add(RenderPosition{1, 1}).add(RenderSprite{SpriteHandle{7}, 0, 0}).add(RenderTile{1, 1, 0, 0});
  dropped.add(RenderScale{-1, 1}).add(RenderLayer{2}).add(RenderColor{9}).add(RenderRotation{8});
  Entity gone = world.new_entity();
  gone.add(RenderPosition{0, 0}).add(RenderTile{1, 0, 0, 0}).add(RenderLayer{3});
  auto& systems = group<RenderSystem>();
  systems.execute();
  dropped.remove<RenderScale>().remove<RenderLayer>().remove<RenderColor>().remove<RenderSprite>();
  dropped.set(RenderRotation{1});
  changed.remove<RenderLayer>();
  changed.add(RenderLayer{5});
  gone.destroy();
  qv::headless::take_calls();
  systems.execute();
  const Strings expected = {
      "SetLayer 5", "DrawTiled 1 0 5 10 20 2 3 6", "SetLayer 1", "DrawTiled 1 1 4294967295 1 1 1 1 1",
  };
  EXPECT_EQ(drawn(), expected);
}

TEST_F(RenderTest, NothingDrawableMakesNoCall) {
  world.new_entity().add(RenderPosition{1, 1}).add(RenderLayer{4});
  group<RenderSystem>().execute();
  EXPECT_EQ(drawn(), Strings{});
}

}  // namespace
