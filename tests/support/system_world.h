#pragma once
// A bare world and a tuning record for tests that run single systems the way
// their groups run them; gameplay_world.h and items_world.h add the removers and the
// singletons their steps need.
#include <gtest/gtest.h>

#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "game/config.h"
#include "game/globals.h"
#include "support/small_tuning.h"
#include "support/world_support.h"

class SystemWorld : public ::testing::Test {
 protected:
  // Takes a changed record into use.
  void apply_config() { set_game_config(config); }

  void set_tick(int32_t tick) { world.singleton_pointer<GameState>()->tick = tick; }

  // One run of a system over its filter, as its group would run it.
  template <class S>
  void run(S& system) {
    ASSERT_TRUE(test_support::run_over_filter(world, system));
  }
  template <class S>
  void run() {
    S system(world);
    system.init();
    run(system);
  }

  // Every value of a MultipleComponents type the entity holds, in slot order.
  template <class T>
  std::vector<T> all_of(Entity e) {
    return test_support::values_on<T>(world, e);
  }

  // Empties every per-frame pool, as the removers do at the end of their group.
  void end_frame() { test_support::run_removers(removers); }

  // A contact record between two entities with the given normal and magnitude.
  template <class Event>
  Entity contact(Entity a, Entity b, double nx = 0, double ny = 0, double magnitude = 0) {
    Event ev;
    ev.entity_a = a;
    ev.entity_b = b;
    ev.normal_x = nx;
    ev.normal_y = ny;
    ev.magnitude = magnitude;
    return world.new_entity().add<Event>(ev);
  }

  GameWorld world;
  GameConfig config = test_support::small_tuning();
  test_support::Removers removers;
};
