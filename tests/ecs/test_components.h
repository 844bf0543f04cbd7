/*
 * Declares plain data structs, binds each to an id and storage flags through ECS_COMPONENT, and
 * gathers them into one catalogue that TestWorld hands to ECS::World. A new type needs its struct,
 * its ECS_COMPONENT line and its place in the TestCatalogue list, where the order matches the
 * indices 0 to 22.
 */
#pragma once
// The framework tests' own small catalogue: a few types of every kind, at ids
// that start elsewhere than the game's.
#include <cstdint>

#include "ecs/catalogue_of.h"
#include "ecs/ecs.h"

struct Sprite {
  int32_t frame = 0;
};
// Tests add several tiles to one entity and use frame to tell the entries apart; the walk oracle
// records -1 for no tile, so frames there start at 0.
struct Tile {
  int32_t tileset = 0;
  int32_t frame = 0;
};
struct Position {
  float x = 0;
  float y = 0;
};
struct Camera {
  float zoom = 0;
};
struct ToggleRequest {};
struct Tracked {};
struct Clock {
  int32_t tick = 0;
};
struct Level {
  int32_t level = 0;
};
struct Standing {};
struct Listener {};
struct MoveEvent {
  int32_t direction = 0;
};
struct JumpEvent {};
struct InLevel {};
struct Cause {
  int32_t cause = 0;
};
struct Health {
  float hp = 0;
};
struct Damage {
  float amount = 0;
};
struct Stock {
  int32_t items = 0;
};
struct Loot {
  int32_t kind = 0;
};
struct Delay {
  int32_t ticks = 0;
};
struct UseEvent {};
struct Climbing {};
struct ShapeRequest {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct Quit {};

// Both the component ids and the base type's id derive from this, so 500 here puts the base type
// at 499.
inline constexpr int32_t kTestIdBase = 500;
// The id below the first names the base type of all components, which has no pool.
inline constexpr int32_t kTestBaseTypeId = kTestIdBase - 1;

ECS_COMPONENT(Sprite, 0, kTestIdBase, ECS::kPlain);
ECS_COMPONENT(Tile, 1, kTestIdBase, ECS::kMultiple);
ECS_COMPONENT(Position, 2, kTestIdBase, ECS::kPlain);
ECS_COMPONENT(Camera, 3, kTestIdBase, ECS::kSingleton);
// Tests construct an ECS::RemoveAllOf for a kSingleFrame type before adding entries, because the
// remover is what lets them exist.
ECS_COMPONENT(ToggleRequest, 4, kTestIdBase, ECS::kTag | ECS::kSingleFrame);
ECS_COMPONENT(Tracked, 5, kTestIdBase, ECS::kTag);
ECS_COMPONENT(Clock, 6, kTestIdBase, ECS::kSingleton);
ECS_COMPONENT(Level, 7, kTestIdBase, ECS::kSingleton);
ECS_COMPONENT(Standing, 8, kTestIdBase, ECS::kTag);
ECS_COMPONENT(Listener, 9, kTestIdBase, ECS::kTag);
ECS_COMPONENT(MoveEvent, 10, kTestIdBase, ECS::kSingleFrame);
ECS_COMPONENT(JumpEvent, 11, kTestIdBase, ECS::kTag | ECS::kSingleFrame);
ECS_COMPONENT(InLevel, 12, kTestIdBase, ECS::kTag);
ECS_COMPONENT(Cause, 13, kTestIdBase, ECS::kPlain);
ECS_COMPONENT(Health, 14, kTestIdBase, ECS::kPlain);
ECS_COMPONENT(Damage, 15, kTestIdBase, ECS::kMultiple);
// Removing a singleton from its entity leaves the value readable: after RemoveAllOf, has<Stock>()
// is false while singleton_pointer<Stock>() still shows items 2.
ECS_COMPONENT(Stock, 16, kTestIdBase, ECS::kSingleton);
ECS_COMPONENT(Loot, 17, kTestIdBase, ECS::kPlain);
ECS_COMPONENT(Delay, 18, kTestIdBase, ECS::kPlain);
ECS_COMPONENT(UseEvent, 19, kTestIdBase, ECS::kTag | ECS::kSingleFrame);
ECS_COMPONENT(Climbing, 20, kTestIdBase, ECS::kTag);
ECS_COMPONENT(ShapeRequest, 21, kTestIdBase, ECS::kMultiple | ECS::kSingleFrame);
ECS_COMPONENT(Quit, 22, kTestIdBase, ECS::kTag);

using TestCatalogue = ECS::CatalogueOf<kTestIdBase, Sprite, Tile, Position, Camera, ToggleRequest, Tracked, Clock,
                                       Level, Standing, Listener, MoveEvent, JumpEvent, InLevel, Cause, Health,
                                       Damage, Stock, Loot, Delay, UseEvent, Climbing, ShapeRequest, Quit>;

// A world over the test catalogue.
class TestWorld final : public ECS::World {
 public:
  // Sharing one catalogue lets the walk oracle compare two worlds pool by pool at the same index.
  TestWorld() : ECS::World(TestCatalogue::get()) {}
};
