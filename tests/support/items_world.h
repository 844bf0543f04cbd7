#pragma once
// A bare world for the item, throwing, portal, brother and rope steps: the headless
// engine on the built resources (story screens are drawn and left with Enter), the
// removers of the per-frame types these steps make, a small tuning record, and the
// singletons the steps read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine.h"
#include "game/config.h"
#include "game/globals.h"
#include "qv/headless.h"
#include "story/modal.h"
#include "support/system_world.h"

class G2World : public SystemWorld {
 protected:
  void SetUp() override {
    qv::headless::reset();
    EngineInit("resources");
    font_table().clear();
    const int32_t font = FontCreate(0, 24, 255, 0, 1.0f, 1.0f);
    font_table().put(FontRole::Modals, FontEntry{.handle = font, .size = 24});
    font_table().put(FontRole::Inventory, FontEntry{.handle = font, .size = 24});
    // Enter in every frame: each story screen leaves after one pass.
    std::string script;
    for (int f = 1; f <= 400; ++f) script += std::to_string(f) + " tap Enter\n";
    qv::headless::set_script(script);
    clear_shown_modals();
    removers = test_support::removers_of(
        world, {ECS::type_id<PhysicsApplyForceRequest>, ECS::type_id<PhysicsPositionRequest>,
                ECS::type_id<PhysicsBodyRemoveRequest>, ECS::type_id<PhysicsBodyAddRequest>, ECS::type_id<ShouldThrow>,
                ECS::type_id<UseSkullEvent>, ECS::type_id<UseStatueEvent>, ECS::type_id<PlayerHitLootEvent>,
                ECS::type_id<EnemyHitByFlower>, ECS::type_id<JumpToPortal>, ECS::type_id<BrotherTouch>,
                ECS::type_id<HookCatchWall>});
    set_game_config(config);
    holder = world.new_entity();
    holder.set<GameState>({0});
    holder.set<GameLevel>({2});
    holder.set<Inventory>({.statues = 1, .skulls = 0, .flowers = 0, .compass = false, .rope = 0});
    player_list().clear();
    brother_list().clear();
    qv::headless::take_calls();
  }
  void TearDown() override {
    clear_game_config();
    player_list().clear();
    brother_list().clear();
    font_table().clear();
    clear_shown_modals();
  }

  void set_level(int32_t level) { world.singleton_pointer<GameLevel>()->level = level; }
  Inventory& inv() { return *world.singleton_pointer<Inventory>(); }

  // The player with a body of material 0 at (x, y).
  Entity make_player(double x, double y) {
    const Entity p = world.new_entity();
    p.add(PhysicsBodyComponent{.material = 0, .body = 1})
        .add(PhysicsPositionComponent{.x = x, .y = y})
        .add(RenderPosition{static_cast<float>(x), static_cast<float>(y)})
        .add(Health{100.0f})
        .add(RenderColor{0xFFFFFFFFu})
        .add(Teleportable{})
        .add(OneSideTeleportable{});
    player_list().push_back(p);
    return p;
  }

  Entity at(double x, double y) { return world.new_entity().add(PhysicsPositionComponent{.x = x, .y = y}); }

  // Story screens shown since the last call: one engine frame per screen pass.
  int64_t screens_since(int64_t& mark) {
    const int64_t now = qv::headless::frame();
    const int64_t n = now - mark;
    mark = now;
    return n;
  }

  Entity holder;
};
