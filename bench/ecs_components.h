/*
 * Declares seven small component types, tags each with an index, a shared id base and a kind, and
 * gathers them into one catalogue. BenchWorld is an ECS world built on that catalogue, so a
 * benchmark has these components ready as soon as it constructs one.
 */
#pragma once
// The ECS benchmarks' own small catalogue, shaped like the game's drawing and
// movement records.
#include <cstdint>

#include "ecs/catalogue_of.h"
#include "ecs/ecs.h"

struct Sprite {
  int32_t resource = 0;
  float offset_x = 0;
  float offset_y = 0;
};
struct Tile {
  int32_t tileset = 0;
  int32_t frame = 0;
  float offset_x = 0;
  float offset_y = 0;
};
struct Position {
  float x = 0;
  float y = 0;
};
struct Rotation {
  float angle = 0;
};
struct Speed {
  double vx = 0;
  double vy = 0;
};
struct Health {
  float hp = 0;
};
struct Damage {
  float amount = 0;
};

inline constexpr int32_t kBenchIdBase = 1000;
ECS_COMPONENT(Sprite, 0, kBenchIdBase, ECS::kPlain);
ECS_COMPONENT(Tile, 1, kBenchIdBase, ECS::kMultiple);
ECS_COMPONENT(Position, 2, kBenchIdBase, ECS::kPlain);
ECS_COMPONENT(Rotation, 3, kBenchIdBase, ECS::kPlain);
ECS_COMPONENT(Speed, 4, kBenchIdBase, ECS::kPlain);
ECS_COMPONENT(Health, 5, kBenchIdBase, ECS::kPlain);
// With kMultiple an entity can hold several entries: the systems benchmark adds two Damage to one
// entity.
ECS_COMPONENT(Damage, 6, kBenchIdBase, ECS::kMultiple);

using BenchCatalogue = ECS::CatalogueOf<kBenchIdBase, Sprite, Tile, Position, Rotation, Speed, Health, Damage>;

class BenchWorld final : public ECS::World {
 public:
  BenchWorld() : ECS::World(BenchCatalogue::get()) {}
};
