#pragma once
// A bare world for the level build: the removers of the request types it adds,
// a tuning record, the level number and the inventory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/config.h"
#include "game/globals.h"

class LevelWorld : public ::testing::Test {
 protected:
  LevelWorld() {
    for (int32_t type : {ECS::type_id<PhysicsBodyAddRequest>, ECS::type_id<PhysicsPositionRequest>,
                         ECS::type_id<PhysicsAddCircleShapeRequest>, ECS::type_id<PhysicsAddBoxShapeRequest>,
                         ECS::type_id<PhysicsAddLineShapeRequest>, ECS::type_id<PhysicsAddPolyShapeRequest>})
      removers.push_back(std::make_unique<ECS::RemoveAllOf>(world, type));
    config.tile_size = 64;
    config.platform_speed_x = 100;
    config.platform_speed_y = 50;
    config.skeleton_chance = 1.0;
    config.ghost_chance = 0.0;
    set_game_config(config);
    holder = world.new_entity();
    holder.set<GameLevel>({2}).set<Inventory>({}).set<GameState>({7});
    player_list().clear();
    brother_list().clear();
  }
  ~LevelWorld() override {
    clear_game_config();
    player_list().clear();
    brother_list().clear();
  }

  void set_level(int32_t level) { world.singleton_pointer<GameLevel>()->level = level; }
  void apply_config() { set_game_config(config); }

  // Entities holding T, in slot order.
  template <class T>
  std::vector<Entity> with() {
    std::vector<Entity> out;
    auto& pool = world.pool<T>();
    for (int32_t s = 0; s < pool.count; ++s) out.push_back(Entity{pool.entities[static_cast<size_t>(s)], &world});
    return out;
  }
  // Every value of a MultipleComponents type the entity holds, in slot order.
  template <class T>
  std::vector<T> all_of(Entity e) {
    std::vector<T> out;
    auto& pool = world.pool<T>();
    for (int32_t s = 0; s < pool.count; ++s)
      if (pool.entities[static_cast<size_t>(s)] == e.id) out.push_back(pool.value_at(s));
    return out;
  }
  // The entity's component names in catalogue order, "A,B,".
  static std::string kinds(Entity e) {
    const std::string s = e.inspect();
    return s.substr(s.find('[') + 1, s.size() - s.find('[') - 2);
  }

  ECS::World world;
  std::vector<std::unique_ptr<ECS::RemoveAllOf>> removers;
  GameConfig config;
  Entity holder;
};
