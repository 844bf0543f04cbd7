// The game's component catalogue and its systems trees, as the framework sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/trees.h"
#include "game/components.h"
#include "support/error_of.h"

namespace {

using ECS::type_id;

TEST(Catalogue, KindsAndIdentity) {
  int tags = 0, singletons = 0, multiple = 0, single_frame = 0;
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
  EXPECT_EQ(error_of([&] { w.pool_for(kBaseComponentTypeId); }), "unregistered component type: ECS::Component");
  EXPECT_EQ(error_of([&] { w.register_remover(kBaseComponentTypeId); }),
            "unregistered component type: ECS::Component");
  EXPECT_FALSE(game_catalogue().multiple(kBaseComponentTypeId));
}

TEST(Entity, AnyTypeSetMatchesTypedSet) {
  GameWorld w;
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
  set_any(a, AnyComponent(Damage{.amount = 5}));
  EXPECT_EQ(w.count<Damage>(), 2);
  EXPECT_EQ(w.pool<Damage>().data[1].amount, 5);
  EXPECT_EQ(AnyComponent(MovePlayerEvent{}).type_id(), ECS::type_id<MovePlayerEvent>);
}

TEST(Trees, GroupsRemoversAndFilters) {
  GameWorld w;
  auto root = build_root_systems(w);
  auto game = build_game_systems(w);
  ASSERT_EQ(root->children.size(), 2u);
  auto* basic = dynamic_cast<ECS::Systems*>(root->children[0].get());
  auto* physic = dynamic_cast<ECS::Systems*>(root->children[1].get());
  ASSERT_TRUE(basic && physic);
  EXPECT_EQ(basic->class_name(), "BasicSystems");
  EXPECT_EQ(physic->class_name(), "PhysicSystems");
  EXPECT_EQ(basic->children.size(), 4u);
  EXPECT_EQ(physic->children.size(), 20u);
  EXPECT_EQ(game->children.size(), 71u);
  EXPECT_EQ(basic->not_initialized_message(),
            "[EngineSystem, ShouldQuitSystem, CameraSystem, RenderSystem] wasn't initialized");
  EXPECT_EQ(w.entity_counter(), 2u);  // the input entity

  std::vector<std::string> removed;
  std::vector<std::string> leaves;
  for (ECS::Systems* g : {basic, physic, static_cast<ECS::Systems*>(game.get())})
    for (auto& c : g->children) {
      if (auto* r = dynamic_cast<ECS::RemoveAllOf*>(c.get()))
        removed.emplace_back(game_catalogue().name(r->component_type));
      else
        leaves.emplace_back(c->class_name());
    }
  EXPECT_EQ(removed.size(), 29u);
  EXPECT_EQ(leaves.size(), 66u);
  EXPECT_EQ(removed.front(), "PhysicsBodyAddRequest");
  EXPECT_EQ(removed.back(), "PlayerOnCrashingFloorEvent");
  // Every single-frame type has its remover, and so has Damage.
  for (int32_t i = 0; i < kComponentCount; ++i)
    if (kComponentKinds[i] & ECS::kSingleFrame) {
      EXPECT_TRUE(w.pools()[i]->has_remover) << kComponentNames[i];
    }
  EXPECT_TRUE(w.pool<Damage>().has_remover);
  EXPECT_FALSE(w.pool<QuitEvent>().has_remover);

  // The filter pass of each group, as its init builds it (the init steps start the engine).
  auto filters = [&](ECS::Systems* g) {
    g->filters.clear();
    for (auto& c : g->children) g->filters.push_back(c->filter(w));
    return std::count_if(g->filters.begin(), g->filters.end(), [](auto& f) { return f.has_value(); });
  };
  EXPECT_EQ(filters(basic), 1);
  EXPECT_EQ(filters(physic), 9);
  EXPECT_EQ(filters(game.get()), 43);
  EXPECT_EQ(filters(root.get()), 0);
  const ECS::Filter& positions = *physic->filters[6];
  EXPECT_EQ(positions.all_of_list, std::vector<int32_t>{type_id<PhysicsBodyComponent>});
  EXPECT_EQ(positions.any_of_list[0],
            (std::vector<int32_t>{type_id<PhysicsPositionRequest>, type_id<PhysicsPositionComponent>}));
  const ECS::Filter& control = *physic->filters[10];
  EXPECT_EQ(control.any_of_list[0], (std::vector<int32_t>{type_id<PhysicsApplyControlRequest>, type_id<PhysicsApplyControl>}));
  EXPECT_EQ(physic->filters[8]->multiple_type, type_id<PhysicsApplyForceRequest>);

}

}  // namespace
