// The game's component catalogue, as the framework sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/components.h"
#include "support/error_of.h"

namespace {

using ECS::type_id;

// Pins the size and layout of the catalogue, so adding or removing a component means updating the
// numbers here. Type ids run in step with the indexes: the component at index i has id
// kComponentIdBase + i, and the world's pools stand in the same order.
TEST(Catalogue, KindsAndIdentity) {
  int tags = 0, singletons = 0, multiple = 0, single_frame = 0;
  // The kinds are bit flags tested one by one, so a component with two flags counts in two totals,
  // and the totals need not add up to the number of components.
  for (int32_t i = 0; i < kComponentCount; ++i) {
    const uint32_t k = kComponentKinds[i];
    tags += (k & ECS::kTag) != 0;
    singletons += (k & ECS::kSingleton) != 0;
    multiple += (k & ECS::kMultiple) != 0;
    single_frame += (k & ECS::kSingleFrame) != 0;
  }
  EXPECT_EQ(tags, 26);
  EXPECT_EQ(singletons, 6);
  EXPECT_EQ(multiple, 8);
  EXPECT_EQ(single_frame, 28);
  EXPECT_EQ(ECS::component_index<RenderSprite>, 0);
  EXPECT_EQ(ECS::component_index<RestartLevel>, 87);
  EXPECT_EQ(ECS::type_id<RestartLevel> - ECS::type_id<RenderSprite>, 87);
  EXPECT_EQ(game_catalogue().name(ECS::type_id<PhysicsCollisionMaps>), "PhysicsCollisionMaps");
  EXPECT_EQ(game_catalogue().name(kBaseComponentTypeId), "ECS::Component");
  EXPECT_EQ(sizeof(Collision), 96u);
  static_assert(std::is_empty_v<PartOfLevel> && std::is_base_of_v<Collision, HookCatchWall>);

  GameWorld w;
  for (int32_t i = 0; i < kComponentCount; ++i) {
    EXPECT_EQ(w.pools()[i]->type_id, kComponentIdBase + i);
    EXPECT_EQ(w.pools()[i]->capacity, (kComponentKinds[i] & ECS::kSingleton) ? 1 : 16);
    EXPECT_EQ(game_catalogue().multiple(kComponentIdBase + i), (kComponentKinds[i] & ECS::kMultiple) != 0);
  }
  // The base type has a name in the catalogue but no pool, so asking for its pool or its remover
  // is refused with that name in the message.
  EXPECT_EQ(error_of([&] { w.pool_for(kBaseComponentTypeId); }), "unregistered component type: ECS::Component");
  EXPECT_EQ(error_of([&] { w.register_remover(kBaseComponentTypeId); }),
            "unregistered component type: ECS::Component");
  EXPECT_FALSE(game_catalogue().multiple(kBaseComponentTypeId));
}

TEST(Entity, AnyTypeSetMatchesTypedSet) {
  GameWorld w;
  // Stands before the first PlayerOnFloorEvent is set. JumpPlayerEvent has no such remover here,
  // and setting it below is refused as created but never deleted.
  ECS::RemoveAllOf r1(w, ECS::type_id<PlayerOnFloorEvent>);
  Entity a = w.new_entity();
  set_any(a, AnyComponent(QuitEvent{}));
  set_any(a, AnyComponent(QuitEvent{}));
  EXPECT_EQ(w.count<QuitEvent>(), 1);
  EXPECT_EQ(error_of([&] { set_any(a, AnyComponent(JumpPlayerEvent{})); }), "JumpPlayerEvent is created but never deleted");
  Collision c;
  c.normal_y = 1;
  set_any(a, make_collision_event(ECS::type_id<PlayerOnFloorEvent>, c));
  EXPECT_EQ(a.get<PlayerOnFloorEvent>().normal_y, 1);
  EXPECT_EQ(w.count<CollisionComponent>(), 0);
  EXPECT_EQ(error_of([&] { make_collision_event(ECS::type_id<CollisionComponent>, c); }),
            "unregistered component type: CollisionComponent");
  set_any(a, AnyComponent(GameState{.tick = 7}));
  EXPECT_EQ(w.get_singleton<GameState>().tick, 7);
  a.add(Damage{.amount = 1}).add(Damage{.amount = 2});
  // Setting a component that allows several per entity adds no third one: the count stays 2 and
  // the last value goes from 2 to 5.
  set_any(a, AnyComponent(Damage{.amount = 5}));
  EXPECT_EQ(w.count<Damage>(), 2);
  EXPECT_EQ(w.pool<Damage>().data[1].amount, 5);
  EXPECT_EQ(AnyComponent(MovePlayerEvent{}).type_id(), ECS::type_id<MovePlayerEvent>);
}

// The events are made by their own type, and no other type of the catalogue
// (the collision base and the records beside the events included) is one.
TEST(Entity, CollisionEventsByTypeId) {
  Collision c;
  c.value5 = 3;
  std::vector<std::string> events;
  // The upper bound is inclusive, so the loop also tries the id just past the last component.
  for (int32_t id = kBaseComponentTypeId; id <= kComponentIdBase + kComponentCount; ++id) {
    const std::string name(game_catalogue().name(id));
    const std::string error = error_of([&] {
      const AnyComponent event = make_collision_event(id, c);
      EXPECT_EQ(event.type_id(), id) << name;
      std::visit([&](const auto& v) {
        // The visitor is compiled for every type the variant can hold, and those not derived from
        // Collision have no value5 to read.
        if constexpr (std::is_base_of_v<Collision, std::decay_t<decltype(v)>>) {
          EXPECT_EQ(v.value5, 3) << name;
        }
      }, event.value);
      // Reached only when no error was thrown, so the list gathers exactly the accepted types, in
      // id order. A new collision event goes into the expected list at its place in the catalogue.
      events.push_back(name);
    });
    if (error == "<no error>") continue;
    EXPECT_EQ(error, "unregistered component type: " + name);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"PlayerHitLootEvent", "PlayerOnFloorEvent", "PlayerOnCrashingFloorEvent",
                                              "PlayerOnMovingFloorEvent", "PlayerOnSpikesEvent", "PlayerHitByEnemyEvent",
                                              "EnemyOnWaypoint", "EnemyHitByFlower", "JumpToPortal", "BrotherTouch",
                                              "HookCatchWall"}));
}

}  // namespace
