// Component storage: catalogue, entity operations by kind, cursor, growth, removal.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ecs/ecs.h"
#include "support/error_of.h"

namespace {

TEST(Catalogue, KindsAndIdentity) {
  int tags = 0, singletons = 0, multiple = 0, single_frame = 0;
  for (int32_t i = 0; i < ECS::kComponentCount; ++i) {
    const uint32_t k = ECS::kComponentKinds[i];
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
  EXPECT_EQ(ECS::component_name(ECS::type_id<PhysicsCollisionMaps>), "PhysicsCollisionMaps");
  EXPECT_EQ(ECS::component_name(ECS::kBaseComponentTypeId), "ECS::Component");
  EXPECT_EQ(sizeof(Collision), 96u);
  static_assert(std::is_empty_v<PartOfLevel> && std::is_base_of_v<Collision, HookCatchWall>);

  ECS::World w;
  for (int32_t i = 0; i < ECS::kComponentCount; ++i) {
    EXPECT_EQ(w.pools()[i]->type_id, ECS::kComponentIdBase + i);
    EXPECT_EQ(w.pools()[i]->capacity, (ECS::kComponentKinds[i] & ECS::kSingleton) ? 1 : 16);
    EXPECT_EQ(ECS::multiple_component(ECS::kComponentIdBase + i), (ECS::kComponentKinds[i] & ECS::kMultiple) != 0);
  }
  EXPECT_EQ(error_of([&] { w.pool_for(ECS::kBaseComponentTypeId); }), "unregistered component type: ECS::Component");
  EXPECT_EQ(error_of([&] { w.register_remover(ECS::kBaseComponentTypeId); }),
            "unregistered component type: ECS::Component");
  EXPECT_FALSE(ECS::multiple_component(ECS::kBaseComponentTypeId));
}

TEST(World, EntityIdsAndCounterOverflow) {
  ECS::World w;
  EXPECT_EQ(w.new_entity().id, 1u);
  Entity two = w.new_entity();
  EXPECT_EQ(two.id, 2u);
  two.add(Health{.hp = 5}).destroy();
  EXPECT_EQ(w.new_entity().id, 3u);  // destroyed ids are not given back

  w.set_entity_counter_for_test(std::numeric_limits<uint64_t>::max() - 1);
  EXPECT_EQ(w.new_entity().id, std::numeric_limits<uint64_t>::max() - 1);
  EXPECT_EQ(error_of([&] { w.new_entity(); }), "Arithmetic overflow");
  EXPECT_EQ(w.entity_counter(), std::numeric_limits<uint64_t>::max());  // kept
  // A huge id is stored and found like any other.
  Entity big{std::numeric_limits<uint64_t>::max() - 1, &w};
  big.add(RenderPosition{.x = 3});
  EXPECT_EQ(big.get<RenderPosition>().x, 3);
}

TEST(Entity, InspectForm) {
  ECS::World w;
  for (int i = 0; i < 3; ++i) w.new_entity();
  Entity e4 = w.new_entity();
  e4.add(RenderPosition{}).add(RenderTile{}).add(RenderTile{}).add(RenderTile{});
  EXPECT_EQ(e4.inspect(), "Entity{4}[RenderTile,RenderPosition,]");
  Entity e5 = w.new_entity();
  e5.set(GameState{.tick = 1});  // singletons never appear
  EXPECT_EQ(e5.inspect(), "Entity{5}[]");
  const ECS::Cursor before = w.pool<RenderTile>().cursor;
  e5.inspect();
  EXPECT_EQ(w.pool<RenderTile>().cursor.entity, before.entity);
}

// One row per kind: what add, set, get, remove do.
TEST(Entity, OperationsByKind) {
  ECS::World w;
  Entity a = w.new_entity(), b = w.new_entity();

  // plain
  a.add(Health{.hp = 10});
  EXPECT_EQ(error_of([&] { a.add(Health{.hp = 20}); }), "Health already added to Entity{1}[Health,]");
  EXPECT_EQ(a.get<Health>().hp, 10);
  a.set(Health{.hp = 30});
  EXPECT_EQ(w.count<Health>(), 1);
  EXPECT_EQ(a.get<Health>().hp, 30);
  a.update(Health{.hp = 40});
  EXPECT_EQ(a.get_if<Health>()->hp, 40);
  EXPECT_FALSE(b.get_if<Health>());
  EXPECT_EQ(error_of([&] { b.get<Health>(); }), "Health not present on entity Entity{2}[]");
  a.get_pointer<Health>()->hp = 50;
  EXPECT_EQ(a.get<Health>().hp, 50);

  // tag
  a.add<IsStanding>();
  EXPECT_EQ(error_of([&] { a.add<IsStanding>(); }), "IsStanding already added to Entity{1}[IsStanding,Health,]");
  a.set<IsStanding>();
  EXPECT_EQ(w.count<IsStanding>(), 1);
  a.remove<IsStanding>();
  EXPECT_FALSE(a.has<IsStanding>());
  EXPECT_EQ(error_of([&] { a.remove<IsStanding>(); }),
            "can't remove component ECS::Pool(IsStanding) from Entity{1}[Health,]");
  a.remove_if_present<IsStanding>();
  EXPECT_EQ(error_of([&] { b.get<RopeUser>(); }), "RopeUser not present on entity Entity{2}[]");

  // single-frame: refused without a remover, add checks presence first
  EXPECT_EQ(error_of([&] { a.add<JumpPlayerEvent>(); }), "JumpPlayerEvent is created but never deleted");
  EXPECT_EQ(error_of([&] { a.set(MovePlayerEvent{.direction = 1}); }), "MovePlayerEvent is created but never deleted");
  EXPECT_EQ(w.count<MovePlayerEvent>(), 0);
  ECS::RemoveAllOf remover(w, ECS::type_id<MovePlayerEvent>);
  a.set(MovePlayerEvent{.direction = -1});
  a.set(MovePlayerEvent{.direction = 1});
  EXPECT_EQ(w.count<MovePlayerEvent>(), 1);
  EXPECT_EQ(a.get<MovePlayerEvent>().direction, 1);
  EXPECT_EQ(error_of([&] { a.add(MovePlayerEvent{}); }), "MovePlayerEvent already added to Entity{1}[MovePlayerEvent,Health,]");

  // MultipleComponents: add appends, set overwrites the cursor/index entry, remove takes all
  a.add(Damage{.amount = 1}).add(Damage{.amount = 2}).add(Damage{.amount = 3});
  EXPECT_EQ(w.count<Damage>(), 3);
  EXPECT_EQ(a.get<Damage>().amount, 3);
  a.set(Damage{.amount = 9});
  EXPECT_EQ(w.count<Damage>(), 3);
  EXPECT_EQ(w.pool<Damage>().data[2].amount, 9);
  EXPECT_EQ(error_of([&] { a.add(PhysicsAddBoxShapeRequest{}); }),
            "PhysicsAddBoxShapeRequest is created but never deleted");
  a.remove<Damage>();
  EXPECT_EQ(w.count<Damage>(), 0);
  EXPECT_FALSE(a.has<Damage>());

  // singleton: one world-wide value, read through any entity
  EXPECT_FALSE(b.has<GameLevel>());
  EXPECT_EQ(error_of([&] { b.get<GameLevel>(); }), "GameLevel not present on entity Entity{2}[]");
  EXPECT_EQ(error_of([&] { w.get_singleton<GameLevel>(); }), "GameLevel was not created");
  a.set(GameLevel{.level = 2});
  b.add(GameLevel{.level = 3});
  EXPECT_TRUE(w.new_entity().has<GameLevel>());
  EXPECT_EQ(w.new_entity().get<GameLevel>().level, 3);
  w.singleton_pointer<GameLevel>()->level = 5;
  EXPECT_EQ(w.get_singleton<GameLevel>().level, 5);
  EXPECT_EQ(b.inspect(), "Entity{2}[]");
  b.remove_if_present<GameLevel>();
  EXPECT_TRUE(a.has<GameLevel>());
  b.remove<GameLevel>();
  EXPECT_FALSE(a.has<GameLevel>());
  EXPECT_EQ(error_of([&] { a.remove<GameLevel>(); }), "can't remove singleton ECS::Pool(GameLevel)");
  EXPECT_EQ(w.singleton_pointer<GameLevel>()->level, 5);  // value stays, flag is off
  EXPECT_EQ(error_of([&] { w.get_singleton<GameLevel>(); }), "GameLevel was not created");
  a.destroy();
  w.new_entity().set(Inventory{.statues = 1});
  Entity holder = w.new_entity();
  holder.set(CameraPosition{.zoom_x = 1});
  holder.destroy();
  EXPECT_TRUE(a.has<CameraPosition>());
  EXPECT_EQ(w.get_singleton<Inventory>().statues, 1);

  // get_pointer of an absent entry
  EXPECT_EQ(error_of([&] { b.get_pointer<RenderTile>(); }), "Missing hash key: 2");
}

TEST(Entity, AnyTypeSetMatchesTypedSet) {
  ECS::World w;
  ECS::RemoveAllOf r1(w, ECS::type_id<PlayerOnFloorEvent>);
  Entity a = w.new_entity();
  a.set(ECS::AnyComponent(QuitEvent{}));
  a.set(ECS::AnyComponent(QuitEvent{}));
  EXPECT_EQ(w.count<QuitEvent>(), 1);
  EXPECT_EQ(error_of([&] { a.set(ECS::AnyComponent(JumpPlayerEvent{})); }), "JumpPlayerEvent is created but never deleted");
  Collision c;
  c.normal_y = 1;
  a.set(ECS::make_collision_event(ECS::type_id<PlayerOnFloorEvent>, c));
  EXPECT_EQ(a.get<PlayerOnFloorEvent>().normal_y, 1);
  EXPECT_EQ(w.count<CollisionComponent>(), 0);
  EXPECT_EQ(error_of([&] { ECS::make_collision_event(ECS::type_id<CollisionComponent>, c); }),
            "unregistered component type: CollisionComponent");
  a.set(ECS::AnyComponent(GameState{.tick = 7}));
  EXPECT_EQ(w.get_singleton<GameState>().tick, 7);
  a.add(Damage{.amount = 1}).add(Damage{.amount = 2});
  a.set(ECS::AnyComponent(Damage{.amount = 5}));
  EXPECT_EQ(w.count<Damage>(), 2);
  EXPECT_EQ(w.pool<Damage>().data[1].amount, 5);
  EXPECT_EQ(ECS::AnyComponent(MovePlayerEvent{}).type_id(), ECS::type_id<MovePlayerEvent>);
}

TEST(Pool, GrowthAtTheSixteenthEntryAndCapacityOverflow) {
  ECS::World w;
  auto& pool = w.pool<RenderPosition>();
  for (int i = 0; i < 15; ++i) w.new_entity().add(RenderPosition{.x = float(i)});
  EXPECT_EQ(pool.capacity, 16);
  w.new_entity().add(RenderPosition{.x = 15});
  EXPECT_EQ(pool.capacity, 32);
  EXPECT_EQ(pool.count, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pool.data[i].x, float(i));
  for (int i = 0; i < 16; ++i) w.new_entity().add(RenderPosition{});
  EXPECT_EQ(pool.capacity, 64);

  // The slot past 2^30 is refused before anything changes.
  auto& tags = w.pool<PartOfLevel>();
  tags.set_capacity_for_test(1 << 30);
  tags.count = (1 << 30) - 1;
  EXPECT_EQ(error_of([&] { tags.next_slot(); }), "Arithmetic overflow");
  EXPECT_EQ(tags.count, (1 << 30) - 1);
  EXPECT_EQ(tags.capacity, 1 << 30);
}

TEST(Pool, CursorRules) {
  ECS::World w;
  auto& pool = w.pool<RenderPosition>();
  Entity a = w.new_entity(), b = w.new_entity(), c = w.new_entity();
  a.add(RenderPosition{.x = 1});
  EXPECT_EQ(pool.cursor.entity, a.id);
  b.add(RenderPosition{.x = 2});
  c.add(RenderPosition{.x = 3});
  EXPECT_EQ(pool.slot_of(a.id), 0);  // from the index
  EXPECT_EQ(pool.cursor.entity, c.id);
  // Reads, presence tests and overwrites leave it alone.
  a.get<RenderPosition>();
  a.has<RenderPosition>();
  a.set(RenderPosition{.x = 7});
  EXPECT_EQ(pool.cursor.entity, c.id);
  // first_entity moves it to slot 0.
  EXPECT_EQ(pool.first_entity()->id, a.id);
  EXPECT_EQ(pool.cursor.entity, a.id);
  EXPECT_EQ(pool.cursor.slot, 0);
  EXPECT_FALSE(w.pool<GameState>().first_entity());
  EXPECT_FALSE(w.pool<Health>().first_entity());

  // Removal: a cursor on an untouched entry stays, one on the moved or removed entry empties.
  pool.cursor = {b.id, 1};
  a.remove<RenderPosition>();  // C moves into slot 0
  EXPECT_EQ(pool.cursor.entity, b.id);
  EXPECT_EQ(pool.data[0].x, 3);
  EXPECT_EQ(pool.slot_of(c.id), 0);
  EXPECT_EQ(pool.slot_of(b.id), 1);
  pool.cursor = {b.id, 1};
  c.remove<RenderPosition>();  // B (last) moves into slot 0
  EXPECT_EQ(pool.cursor.entity, 0u);
  EXPECT_EQ(pool.slot_of(b.id), 0);

  // A stale cursor never makes an absent entity look present.
  pool.clear();
  EXPECT_EQ(pool.count, 0);
  EXPECT_FALSE(b.has<RenderPosition>());
  EXPECT_EQ(pool.capacity, 16);
  Entity d = w.new_entity();
  d.add(RenderPosition{});
  EXPECT_EQ(pool.slot_of(d.id), 0);
}

TEST(Pool, MultipleComponentsCursorAndScanningRemoval) {
  ECS::World w;
  auto& pool = w.pool<Damage>();
  Entity a = w.new_entity(), b = w.new_entity(), c = w.new_entity();
  // A1 B1 A2 C1 A3
  a.add(Damage{.amount = 11});
  b.add(Damage{.amount = 21});
  a.add(Damage{.amount = 12});
  c.add(Damage{.amount = 31});
  a.add(Damage{.amount = 13});
  EXPECT_EQ(pool.index.find(a.id), 4);
  pool.cursor = {a.id, 0};  // as a walk visiting slot 0
  EXPECT_EQ(a.get<Damage>().amount, 11);
  pool.cursor = {b.id, 1};
  EXPECT_EQ(a.get<Damage>().amount, 13);  // index: the newest entry
  a.remove<Damage>();
  EXPECT_EQ(pool.count, 2);
  EXPECT_EQ(pool.entities[0], c.id);
  EXPECT_EQ(pool.entities[1], b.id);
  EXPECT_EQ(pool.data[0].amount, 31);
  EXPECT_EQ(pool.index.find(c.id), 0);
  EXPECT_EQ(pool.index.find(b.id), 1);
  EXPECT_EQ(pool.cursor.entity, 0u);
  EXPECT_FALSE(a.has<Damage>());
  // Scanning removal of an absent entity changes nothing but the cursor.
  pool.cursor = {b.id, 1};
  a.remove_if_present<Damage>();
  pool.remove_entity(a.id);
  EXPECT_EQ(pool.count, 2);
  EXPECT_EQ(pool.cursor.entity, 0u);
}

// Destroying every holder while walking a pool reaches them all and leaves others intact.
TEST(Pool, DestroyEveryHolderDuringAWalk) {
  ECS::World w;
  std::vector<Entity> level, others;
  for (int i = 0; i < 40; ++i) {
    Entity e = w.new_entity();
    e.add<PartOfLevel>().add(RenderPosition{.x = float(i)});
    if (i % 3 == 0) e.add(RenderTile{}).add(RenderTile{});
    level.push_back(e);
    Entity o = w.new_entity();
    o.add(RenderPosition{.x = -1}).add(RenderTile{});
    others.push_back(o);
  }
  int visits = 0;
  ECS::Filter(w).all_of<PartOfLevel>().each_entity([&](Entity e) {
    ++visits;
    e.destroy();
  });
  EXPECT_EQ(visits, 40);
  EXPECT_EQ(w.count<PartOfLevel>(), 0);
  EXPECT_EQ(w.count<RenderPosition>(), 40);
  EXPECT_EQ(w.count<RenderTile>(), 40);
  for (Entity o : others) {
    EXPECT_EQ(o.get<RenderPosition>().x, -1);
    EXPECT_TRUE(o.has<RenderTile>());
  }
  for (Entity e : level) EXPECT_EQ(e.inspect(), "Entity{" + std::to_string(e.id) + "}[]");
}

}  // namespace
