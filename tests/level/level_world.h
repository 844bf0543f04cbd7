#pragma once
// A bare world for the level build: the removers of the request types it adds,
// a tuning record, the level number and the inventory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "game/config.h"
#include "game/globals.h"
#include "support/system_world.h"

class LevelWorld : public SystemWorld {
 protected:
  LevelWorld() {
    removers = test_support::removers_of(
        world, {ECS::type_id<PhysicsBodyAddRequest>, ECS::type_id<PhysicsPositionRequest>,
                ECS::type_id<PhysicsAddCircleShapeRequest>, ECS::type_id<PhysicsAddBoxShapeRequest>,
                ECS::type_id<PhysicsAddLineShapeRequest>, ECS::type_id<PhysicsAddPolyShapeRequest>});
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

  // Entities holding T, in slot order.
  template <class T>
  std::vector<Entity> with() {
    return test_support::holders_of<T>(world);
  }
  // The entity's component names in catalogue order, "A,B,".
  static std::string kinds(Entity e) {
    const std::string s = e.inspect();
    return s.substr(s.find('[') + 1, s.size() - s.find('[') - 2);
  }

  Entity holder;
};
