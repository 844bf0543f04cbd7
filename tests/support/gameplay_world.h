#pragma once
// A bare world with the removers of every per-frame type the player, damage and
// enemy steps make, a small tuning record, and helpers that run one system the
// way its group would: over its filter, with the walked pool's cursor in place.
#include <gtest/gtest.h>

#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "game/config.h"
#include "game/globals.h"
#include "support/system_world.h"

class GameplayWorld : public SystemWorld {
 protected:
  GameplayWorld() {
    removers = test_support::removers_of(
        world, {ECS::type_id<PhysicsApplyForceRequest>, ECS::type_id<PhysicsPositionRequest>,
                ECS::type_id<PhysicsBodyRemoveRequest>, ECS::type_id<MovePlayerEvent>, ECS::type_id<JumpPlayerEvent>,
                ECS::type_id<RelativeSpeed>, ECS::type_id<UnderPressure>, ECS::type_id<Damage>,
                ECS::type_id<PlayerOnFloorEvent>, ECS::type_id<PlayerOnMovingFloorEvent>,
                ECS::type_id<PlayerHitByEnemyEvent>, ECS::type_id<PlayerOnSpikesEvent>,
                ECS::type_id<EnemyOnWaypoint>});
    set_game_config(config);
    world.new_entity().set<GameState>({0});
    player_list().clear();
  }
  ~GameplayWorld() override {
    clear_game_config();
    player_list().clear();
  }

  std::vector<PhysicsApplyForceRequest> forces(Entity e) { return all_of<PhysicsApplyForceRequest>(e); }
  std::vector<PhysicsPositionRequest> positions(Entity e) { return all_of<PhysicsPositionRequest>(e); }
};
