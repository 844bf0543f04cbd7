// The game's systems trees: groups, removers and filters, as the framework sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/trees.h"
#include "game/components.h"
#include "support/error_of.h"

namespace {

using ECS::type_id;

// Builds both trees without running their init, so no engine is needed, and pins their shape.
// Adding, moving or dropping a system changes the counts here and may shift the filter positions
// used further down.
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
  // The order of this list decides which remover is first and which is last: the physics group
  // supplies the front and the game tree the back.
  for (ECS::Systems* g : {basic, physic, static_cast<ECS::Systems*>(game.get())})
    for (auto& c : g->children) {
      if (auto* r = dynamic_cast<ECS::RemoveAllOf*>(c.get()))
        removed.emplace_back(game_catalogue().name(r->component_type));
      else
        leaves.emplace_back(c->class_name());
    }
  // Removers and other systems together make up all children: 29 + 66 = 95 = 4 + 20 + 71.
  EXPECT_EQ(removed.size(), 29u);
  EXPECT_EQ(leaves.size(), 66u);
  EXPECT_EQ(removed.front(), "PhysicsBodyAddRequest");
  EXPECT_EQ(removed.back(), "PlayerOnCrashingFloorEvent");
  // Every single-frame type has its remover, and so has Damage.
  for (int32_t i = 0; i < kComponentCount; ++i)
    if (kComponentKinds[i] & ECS::kSingleFrame) {
      // The flag is already set although no init has run, so building the trees is enough to
      // register a remover with its pool.
      EXPECT_TRUE(w.pools()[i]->has_remover) << kComponentNames[i];
    }
  EXPECT_TRUE(w.pool<Damage>().has_remover);
  EXPECT_FALSE(w.pool<QuitEvent>().has_remover);

  // The filter pass of each group, as its init builds it (the init steps start the engine).
  auto filters = [&](ECS::Systems* g) {
    // Clearing first keeps filter i in step with child i; appending to an older list would shift
    // every index. Children without a filter still take a place, as an empty optional.
    g->filters.clear();
    for (auto& c : g->children) g->filters.push_back(c->filter(w));
    return std::count_if(g->filters.begin(), g->filters.end(), [](auto& f) { return f.has_value(); });
  };
  EXPECT_EQ(filters(basic), 1);
  EXPECT_EQ(filters(physic), 9);
  EXPECT_EQ(filters(game.get()), 43);
  EXPECT_EQ(filters(root.get()), 0);
  // Needs the physics filter pass above to have run, and position 6 means the seventh child of
  // that group.
  const ECS::Filter& positions = *physic->filters[6];
  EXPECT_EQ(positions.all_of_list, std::vector<int32_t>{type_id<PhysicsBodyComponent>});
  EXPECT_EQ(positions.any_of_list[0],
            (std::vector<int32_t>{type_id<PhysicsPositionRequest>, type_id<PhysicsPositionComponent>}));
  const ECS::Filter& control = *physic->filters[10];
  EXPECT_EQ(control.any_of_list[0], (std::vector<int32_t>{type_id<PhysicsApplyControlRequest>, type_id<PhysicsApplyControl>}));
  EXPECT_EQ(physic->filters[8]->multiple_type, type_id<PhysicsApplyForceRequest>);

}

}  // namespace
