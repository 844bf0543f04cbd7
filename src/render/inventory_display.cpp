#include "render/inventory_display.h"

void ShowInventory::init() {
  world->new_entity().set(Inventory{.statues = 1, .skulls = 0, .flowers = 0, .compass = false, .rope = 0});
}

void ShowInventory::execute() {}
