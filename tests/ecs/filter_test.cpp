// Filters: building rules and messages, satisfy, the walk chosen and the visit sequence.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "test_components.h"
#include "support/error_of.h"

namespace {

using ECS::Filter;
using ECS::type_id;

TEST(Filter, MultipleComponentsRules) {
  TestWorld w;
  const std::string several = "iterating over several MultipleComponents isn't supported: ";
  struct Case {
    std::function<void()> build;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[&] { Filter(w).all_of(type_id<Tile>).all_of(type_id<Tile>); }, several + "Tile and Tile"},
      {[&] { Filter::all_of(w, {type_id<Tile>, type_id<Position>, type_id<Damage>}); },
       several + "[Tile, Position, Damage]"},
      {[&] { Filter(w).any_of({type_id<Damage>, type_id<Damage>}); }, several + "[Damage, Damage]"},
      {[&] { Filter(w).any_of<Sprite, Tile>().all_of<Damage>(); }, several + "[Tile, Sprite] and Damage"},
      {[&] { Filter(w).all_of<Damage>().any_of<Sprite, Tile>(); }, several + "Damage and Tile"},
      {[&] { Filter(w).any_of<Position>().any_of({}); }, "any_of list can't be empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.build), c.message);

  Filter single(w);
  single.any_of<Tile>();
  EXPECT_EQ(single.all_of_list, std::vector<int32_t>{type_id<Tile>});
  EXPECT_TRUE(single.any_of_list.empty());
  EXPECT_EQ(single.multiple_type, type_id<Tile>);

  Filter render(w);
  render.all_of<Position>().any_of<Sprite, Tile>();
  EXPECT_EQ(render.any_of_list[0], (std::vector<int32_t>{type_id<Tile>, type_id<Sprite>}));
  EXPECT_EQ(render.multiple_any_of, 0);
  EXPECT_FALSE(render.multiple_type);

  // A failed build leaves the filter as it was; exclude is never checked.
  Filter f(w);
  f.all_of<Damage>();
  EXPECT_NE(error_of([&] { f.all_of<Position, Tile>(); }), "<no error>");
  EXPECT_EQ(f.all_of_list.size(), 1u);
  f.exclude<Tile>().all_of<Position>().all_of<Position>();
  EXPECT_EQ(f.all_of_list.size(), 3u);
}

TEST(Filter, Satisfy) {
  TestWorld w;
  Entity e = w.new_entity();
  e.add(Position{}).add(Sprite{});
  EXPECT_TRUE(Filter(w).satisfy(e));
  EXPECT_TRUE((Filter(w).all_of<Position>().any_of<Sprite, Tile>().satisfy(e)));
  EXPECT_FALSE(Filter(w).all_of<Position>().exclude<Position>().satisfy(e));
  EXPECT_FALSE((Filter(w).all_of<Position>().any_of<Health, Tile>().satisfy(e)));
  Filter with_singleton(w);
  with_singleton.all_of<Clock>();
  EXPECT_FALSE(with_singleton.satisfy(e));
  w.new_entity().set(Clock{});
  EXPECT_TRUE(with_singleton.satisfy(w.new_entity()));
  Filter pred(w);
  pred.predicates.push_back([](Entity x) { return x.id == 1; });
  EXPECT_TRUE(pred.satisfy(e));
  EXPECT_FALSE(pred.satisfy(w.new_entity()));
  // A type without a pool is refused when the test reaches it, not when the filter is built.
  Filter unknown(w);
  unknown.all_of(kTestBaseTypeId);
  EXPECT_EQ(error_of([&] { unknown.satisfy(e); }), "unregistered component type: ECS::Component");
  Filter unknown_late(w);
  unknown_late.all_of<Health>().exclude(kTestBaseTypeId);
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
  TestWorld w;
  std::vector<Entity> e;
  for (int i = 0; i < 8; ++i) e.push_back(w.new_entity());  // ids 1..8

  // Three each of A = Health and B = Cause: the first of equal counts is walked.
  for (int i : {0, 1, 2}) e[i].add(Health{}).add(Cause{});
  Filter ab(w);
  ab.all_of<Health, Cause>();
  EXPECT_EQ(ab.choose_walk().kind, K::SinglePool);
  EXPECT_EQ(ab.choose_walk().pool_type, type_id<Health>);
  EXPECT_EQ(visits_of(ab, &w.pool<Health>()), (Visits{{1, 0}, {2, 1}, {3, 2}}));

  Filter none(w);
  none.all_of<Health, Loot>();
  EXPECT_EQ(none.choose_walk().kind, K::None);

  // all_of [Health] with five entries against a group [Loot, Delay] of 2 + 2.
  for (int i : {3, 4}) e[i].add(Health{});
  e[5].add(Loot{}).add(Health{});
  e[6].add(Loot{});
  e[5].add(Delay{});
  e[7].add(Delay{});
  w.pool<Health>().remove_entity(e[5].id);  // Health: 1..5
  Filter grouped(w);
  grouped.all_of<Health>().any_of<Loot, Delay>();
  EXPECT_EQ(grouped.choose_walk().kind, K::Group);  // 5 entries against a total of 4
  w.pool<Health>().remove_entity(e[4].id);               // 4 entries: a tie goes to the all_of pool
  EXPECT_EQ(grouped.choose_walk().kind, K::SinglePool);
  e[4].add(Health{});
  Filter only_group(w);
  only_group.any_of<Loot, Delay>();
  EXPECT_EQ(only_group.choose_walk().kind, K::Group);
  // e6 (holding both) is offered once, by the first pool.
  EXPECT_EQ(visits_of(only_group), (Visits{{6, -1}, {7, -1}, {8, -1}}));

  // A MultipleComponents type decides the walk whatever the sizes; one visit per entry.
  e[0].add(Tile{.frame = 1}).add(Tile{.frame = 2});
  e[1].add(Tile{.frame = 3});
  e[0].add(Tile{.frame = 4});
  e[0].add<Tracked>();
  Filter tiles(w);
  tiles.all_of<Tile, Tracked>();
  std::vector<int32_t> frames;
  tiles.each_entity([&](Entity x) { frames.push_back(x.get<Tile>().frame); });
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 4}));

  // RenderSystem's group: tiles first (per entry), then sprites of entities without tiles.
  for (Entity x : {e[0], e[1], e[2]}) x.add(Position{});
  e[1].add(Sprite{});
  e[2].add(Sprite{});
  Filter render(w);
  render.all_of<Position>().any_of<Sprite, Tile>();
  EXPECT_EQ(render.choose_walk().kind, K::Group);
  EXPECT_EQ(visits_of(render), (Visits{{1, -1}, {1, -1}, {2, -1}, {1, -1}, {3, -1}}));

  // Exclude only: the all-pools walk, each entity once, at its lowest pool.
  Filter excl(w);
  excl.exclude<Loot>();
  EXPECT_EQ(excl.choose_walk().kind, K::AllPools);
  EXPECT_EQ(visits_of(excl), (Visits{{2, -1}, {3, -1}, {1, -1}, {4, -1}, {5, -1}, {8, -1}}));
  EXPECT_TRUE(w.visited.empty());
  EXPECT_EQ(excl.find_entity()->id, 2u);
  EXPECT_EQ(excl.find_entity()->id, 2u);
  EXPECT_TRUE(w.visited.empty());
  EXPECT_EQ(Filter(w).find_entity()->id, 2u);  // slot 0 of the first non-empty pool (Sprite)
}

// A set singleton in all_of is held by everyone: it must not be the walked pool.
TEST(Filter, SetSingletonIsLeftOutOfTheSizeChoice) {
  TestWorld w;
  Entity holder = w.new_entity();
  holder.set(Clock{});
  std::vector<uint64_t> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(w.new_entity().add(Health{}).id);
  Filter f(w);
  f.all_of<Health, Clock>();
  std::vector<uint64_t> seen;
  f.each_entity([&](Entity e) { seen.push_back(e.id); });
  EXPECT_EQ(seen, ids);
  EXPECT_EQ(f.find_entity()->id, ids[0]);
  Filter only(w);
  only.all_of<Clock>();
  EXPECT_EQ(only.choose_walk().kind, Filter::WalkKind::AllPools);
  w.pool<Clock>().clear();
  EXPECT_EQ(f.choose_walk().kind, Filter::WalkKind::None);
  EXPECT_FALSE(f.find_entity());
}

TEST(Filter, FindEntityLeavesTheCursorOnTheMatch) {
  TestWorld w;
  ECS::RemoveAllOf r1(w, type_id<MoveEvent>), r2(w, type_id<JumpEvent>);
  Entity player = w.new_entity(), input = w.new_entity();
  player.add<Listener>().add(MoveEvent{.direction = 1});
  Filter input_events(w);
  input_events.any_of<MoveEvent, JumpEvent>().exclude<Listener>();
  EXPECT_FALSE(input_events.find_entity());
  input.add<JumpEvent>();
  EXPECT_EQ(input_events.find_entity()->id, input.id);  // found in the second pool
  input.add(MoveEvent{.direction = -1});
  EXPECT_EQ(input_events.find_entity()->id, input.id);
  EXPECT_EQ(w.pool<MoveEvent>().cursor.entity, input.id);
  EXPECT_EQ(w.pool<MoveEvent>().cursor.slot, 1);

  for (int i = 0; i < 3; ++i) input.add(Tile{.frame = i});
  EXPECT_EQ(Filter(w).all_of<Tile>().find_entity()->id, input.id);
  EXPECT_EQ(w.pool<Tile>().cursor.slot, 0);
  EXPECT_EQ(input.get<Tile>().frame, 0);
}

}  // namespace
