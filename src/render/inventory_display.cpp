/*
 * Creates the Inventory singleton in init and draws it from execute, with icons, counts and a rope
 * label that rope_left computes from the inventory and the rope in use. init has to run first,
 * because execute reads the singleton.
 */
#include "render/inventory_display.h"

#include "ecs/checked.h"
#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/globals.h"
#include "game/player.h"

namespace {

constexpr float kCountWidth = 60.0f;
constexpr float kCountHeight = 30.0f;
constexpr int32_t kCountAlignX = 3;
constexpr int32_t kCountAlignY = 2;

void icon(int32_t picture, float x, float y) { Sprite(picture, x, y, 1.0f, 1.0f, 0.0f, colour::kUntinted); }

// All counts share one box size, 60 by 30. Their boxes start at x 0, 80 and 160, which leaves 20
// between neighbours.
void count(int32_t font, int32_t value, float x, float y) {
  const std::string text = std::to_string(value);
  DrawTextBoxed(font, text.c_str(), x, y, kCountWidth, kCountHeight, kCountAlignX, kCountAlignY);
}

}  // namespace

void ShowInventory::init() {
  world->new_entity().set(Inventory{.statues = 1, .skulls = 0, .flowers = 0, .compass = false, .rope = 0});
}

int32_t rope_left(const Inventory& inventory, ECS::World& world) {
  int32_t left = inventory.rope;
  // Without a RopeUser entity the owned rope is returned as it is. With 10 owned and a distance of
  // 4 the result is 6. It can go below zero: 3 owned and a distance of 5 give -2, since only Int32
  // overflow is checked.
  if (const auto rope = world.pool<RopeUser>().first_entity())
    left = checked::sub(left, distance_from_player_in_tiles(*rope));
  return left;
}

std::string rope_label(int32_t left) { return std::to_string(left) + "м."; }

void ShowInventory::execute() {
  // Set before the first icon, so that the icons, counts and label land on the screen layer.
  SetLayer(layer::kScreen);
  const Inventory inv = world->get_singleton<Inventory>();
  const int32_t font = font_table().fetch(FontRole::Inventory).handle;

  icon(res::kStatuette, 73.0f, 64.0f);
  count(font, inv.statues, 0.0f, 50.0f);
  icon(res::kFlower, 158.0f, 64.0f);
  count(font, inv.flowers, 80.0f, 50.0f);
  icon(res::kSugarSkull, 238.0f, 64.0f);
  count(font, inv.skulls, 160.0f, 50.0f);
  icon(res::kRope, 73.0f, 108.0f);

  const std::string label = rope_label(rope_left(inv, *world));
  DrawText(font, label.c_str(), 82.0f, 108.0f);
}
