// Filters: building rules and messages, satisfy, the walk chosen and the visit sequence.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "support/error_of.h"

namespace {

using ECS::Filter;
using ECS::type_id;

TEST(Filter, MultipleComponentsRules) {
  ECS::World w;
  const std::string several = "iterating over several MultipleComponents isn't supported: ";
  struct Case {
    std::function<void()> build;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[&] { Filter(w).all_of(type_id<RenderTile>).all_of(type_id<RenderTile>); }, several + "RenderTile and RenderTile"},
      {[&] { Filter::all_of(w, {type_id<RenderTile>, type_id<RenderPosition>, type_id<Damage>}); },
       several + "[RenderTile, RenderPosition, Damage]"},
      {[&] { Filter(w).any_of({type_id<Damage>, type_id<Damage>}); }, several + "[Damage, Damage]"},
      {[&] { Filter(w).any_of<RenderSprite, RenderTile>().all_of<Damage>(); }, several + "[RenderTile, RenderSprite] and Damage"},
      {[&] { Filter(w).all_of<Damage>().any_of<RenderSprite, RenderTile>(); }, several + "Damage and RenderTile"},
      {[&] { Filter(w).any_of<RenderPosition>().any_of({}); }, "any_of list can't be empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.build), c.message);

  Filter single(w);
  single.any_of<RenderTile>();
  EXPECT_EQ(single.all_of_list, std::vector<int32_t>{type_id<RenderTile>});
  EXPECT_TRUE(single.any_of_list.empty());
  EXPECT_EQ(single.multiple_type, type_id<RenderTile>);

  Filter render(w);
  render.all_of<RenderPosition>().any_of<RenderSprite, RenderTile>();
  EXPECT_EQ(render.any_of_list[0], (std::vector<int32_t>{type_id<RenderTile>, type_id<RenderSprite>}));
  EXPECT_EQ(render.multiple_any_of, 0);
  EXPECT_FALSE(render.multiple_type);

  // A failed build leaves the filter as it was; exclude is never checked.
  Filter f(w);
  f.all_of<Damage>();
  EXPECT_NE(error_of([&] { f.all_of<RenderPosition, RenderTile>(); }), "<no error>");
  EXPECT_EQ(f.all_of_list.size(), 1u);
  f.exclude<RenderTile>().all_of<RenderPosition>().all_of<RenderPosition>();
  EXPECT_EQ(f.all_of_list.size(), 3u);
}

TEST(Filter, Satisfy) {
  ECS::World w;
  Entity e = w.new_entity();
  e.add(RenderPosition{}).add(RenderSprite{});
  EXPECT_TRUE(Filter(w).satisfy(e));
  EXPECT_TRUE((Filter(w).all_of<RenderPosition>().any_of<RenderSprite, RenderTile>().satisfy(e)));
  EXPECT_FALSE(Filter(w).all_of<RenderPosition>().exclude<RenderPosition>().satisfy(e));
  EXPECT_FALSE((Filter(w).all_of<RenderPosition>().any_of<Health, RenderTile>().satisfy(e)));
  Filter with_singleton(w);
  with_singleton.all_of<GameState>();
  EXPECT_FALSE(with_singleton.satisfy(e));
  w.new_entity().set(GameState{});
  EXPECT_TRUE(with_singleton.satisfy(w.new_entity()));
  Filter pred(w);
  pred.predicates.push_back([](Entity x) { return x.id == 1; });
  EXPECT_TRUE(pred.satisfy(e));
  EXPECT_FALSE(pred.satisfy(w.new_entity()));
  // A type without a pool is refused when the test reaches it, not when the filter is built.
  Filter unknown(w);
  unknown.all_of(ECS::kBaseComponentTypeId);
  EXPECT_EQ(error_of([&] { unknown.satisfy(e); }), "unregistered component type: ECS::Component");
  Filter unknown_late(w);
  unknown_late.all_of<Health>().exclude(ECS::kBaseComponentTypeId);
  EXPECT_FALSE(unknown_late.satisfy(e));  // fails on Health first
}

// Each visit as (entity id, walked slot).
using Visits = std::vector<std::pair<uint64_t, int32_t>>;

Visits visits_of(const Filter& f, const ECS::BasePool* walked = nullptr) {
  Visits v;
  f.each_entity([&](Entity e) { v.emplace_back(e.id, walked ? walked->cursor.slot : -1); });
  return v;
}

TEST(Filter, WalkChoiceAndVisitOrder) {
  using K = Filter::WalkKind;
  ECS::World w;
  std::vector<Entity> e;
  for (int i = 0; i < 8; ++i) e.push_back(w.new_entity());  // ids 1..8

  // Three each of A = Health and B = DeathCause: the first of equal counts is walked.
  for (int i : {0, 1, 2}) e[i].add(Health{}).add(DeathCause{});
  Filter ab(w);
  ab.all_of<Health, DeathCause>();
  EXPECT_EQ(ab.choose_walk().kind, K::SinglePool);
  EXPECT_EQ(ab.choose_walk().pool_type, type_id<Health>);
  EXPECT_EQ(visits_of(ab, &w.pool<Health>()), (Visits{{1, 0}, {2, 1}, {3, 2}}));

  Filter none(w);
  none.all_of<Health, Lootable>();
  EXPECT_EQ(none.choose_walk().kind, K::None);

  // all_of [Health] with five entries against a group [Lootable, ThrowDelay] of 2 + 2.
  for (int i : {3, 4}) e[i].add(Health{});
  e[5].add(Lootable{}).add(Health{});
  e[6].add(Lootable{});
  e[5].add(ThrowDelay{});
  e[7].add(ThrowDelay{});
  w.pool<Health>().remove_entity(e[5].id);  // Health: 1..5
  Filter grouped(w);
  grouped.all_of<Health>().any_of<Lootable, ThrowDelay>();
  EXPECT_EQ(grouped.choose_walk().kind, K::Group);  // 5 entries against a total of 4
  w.pool<Health>().remove_entity(e[4].id);               // 4 entries: a tie goes to the all_of pool
  EXPECT_EQ(grouped.choose_walk().kind, K::SinglePool);
  e[4].add(Health{});
  Filter only_group(w);
  only_group.any_of<Lootable, ThrowDelay>();
  EXPECT_EQ(only_group.choose_walk().kind, K::Group);
  // e6 (holding both) is offered once, by the first pool.
  EXPECT_EQ(visits_of(only_group), (Visits{{6, -1}, {7, -1}, {8, -1}}));

  // A MultipleComponents type decides the walk whatever the sizes; one visit per entry.
  e[0].add(RenderTile{.frame = 1}).add(RenderTile{.frame = 2});
  e[1].add(RenderTile{.frame = 3});
  e[0].add(RenderTile{.frame = 4});
  e[0].add<TrackingCamera>();
  Filter tiles(w);
  tiles.all_of<RenderTile, TrackingCamera>();
  std::vector<int32_t> frames;
  tiles.each_entity([&](Entity x) { frames.push_back(x.get<RenderTile>().frame); });
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 4}));

  // RenderSystem's group: tiles first (per entry), then sprites of entities without tiles.
  for (Entity x : {e[0], e[1], e[2]}) x.add(RenderPosition{});
  e[1].add(RenderSprite{});
  e[2].add(RenderSprite{});
  Filter render(w);
  render.all_of<RenderPosition>().any_of<RenderSprite, RenderTile>();
  EXPECT_EQ(render.choose_walk().kind, K::Group);
  EXPECT_EQ(visits_of(render), (Visits{{1, -1}, {1, -1}, {2, -1}, {1, -1}, {3, -1}}));

  // Exclude only: the all-pools walk, each entity once, at its lowest pool.
  Filter excl(w);
  excl.exclude<Lootable>();
  EXPECT_EQ(excl.choose_walk().kind, K::AllPools);
  EXPECT_EQ(visits_of(excl), (Visits{{2, -1}, {3, -1}, {1, -1}, {4, -1}, {5, -1}, {8, -1}}));
  EXPECT_TRUE(w.visited.empty());
  EXPECT_EQ(excl.find_entity()->id, 2u);
  EXPECT_EQ(excl.find_entity()->id, 2u);
  EXPECT_TRUE(w.visited.empty());
  EXPECT_EQ(Filter(w).find_entity()->id, 2u);  // slot 0 of the first non-empty pool (RenderSprite)
}

// A set singleton in all_of is held by everyone: it must not be the walked pool.
TEST(Filter, SetSingletonIsLeftOutOfTheSizeChoice) {
  ECS::World w;
  Entity holder = w.new_entity();
  holder.set(GameState{});
  std::vector<uint64_t> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(w.new_entity().add(Health{}).id);
  Filter f(w);
  f.all_of<Health, GameState>();
  std::vector<uint64_t> seen;
  f.each_entity([&](Entity e) { seen.push_back(e.id); });
  EXPECT_EQ(seen, ids);
  EXPECT_EQ(f.find_entity()->id, ids[0]);
  Filter only(w);
  only.all_of<GameState>();
  EXPECT_EQ(only.choose_walk().kind, Filter::WalkKind::AllPools);
  w.pool<GameState>().clear();
  EXPECT_EQ(f.choose_walk().kind, Filter::WalkKind::None);
  EXPECT_FALSE(f.find_entity());
}

TEST(Filter, FindEntityLeavesTheCursorOnTheMatch) {
  ECS::World w;
  ECS::RemoveAllOf r1(w, type_id<MovePlayerEvent>), r2(w, type_id<JumpPlayerEvent>);
  Entity player = w.new_entity(), input = w.new_entity();
  player.add<ReceiveMoveEvents>().add(MovePlayerEvent{.direction = 1});
  Filter input_events(w);
  input_events.any_of<MovePlayerEvent, JumpPlayerEvent>().exclude<ReceiveMoveEvents>();
  EXPECT_FALSE(input_events.find_entity());
  input.add<JumpPlayerEvent>();
  EXPECT_EQ(input_events.find_entity()->id, input.id);  // found in the second pool
  input.add(MovePlayerEvent{.direction = -1});
  EXPECT_EQ(input_events.find_entity()->id, input.id);
  EXPECT_EQ(w.pool<MovePlayerEvent>().cursor.entity, input.id);
  EXPECT_EQ(w.pool<MovePlayerEvent>().cursor.slot, 1);

  for (int i = 0; i < 3; ++i) input.add(RenderTile{.frame = i});
  EXPECT_EQ(Filter(w).all_of<RenderTile>().find_entity()->id, input.id);
  EXPECT_EQ(w.pool<RenderTile>().cursor.slot, 0);
  EXPECT_EQ(input.get<RenderTile>().frame, 0);
}

}  // namespace
