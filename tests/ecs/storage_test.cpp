// Component storage: catalogue, entity operations by kind, cursor, growth, removal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/ecs.h"
#include "test_components.h"
#include "support/error_of.h"

namespace {

TEST(Catalogue, PoolsFollowTheTable) {
  TestWorld w;
  const ECS::Catalogue& c = w.catalogue();
  EXPECT_EQ(c.size(), 23);
  EXPECT_EQ(ECS::component_index<Quit>, 22);
  EXPECT_EQ(ECS::type_id<Quit> - ECS::type_id<Sprite>, 22);
  EXPECT_EQ(c.name(ECS::type_id<Damage>), "Damage");
  EXPECT_EQ(c.name(kTestBaseTypeId), "ECS::Component");
  EXPECT_EQ(c.name(kTestIdBase + 23), "ECS::Component");
  ASSERT_EQ(w.pools().size(), 23u);
  for (int32_t i = 0; i < c.size(); ++i) {
    const ECS::BasePool& p = *w.pools()[i];
    EXPECT_EQ(p.type_id, kTestIdBase + i);
    EXPECT_EQ(p.name(), c.at(i).name);
    EXPECT_EQ(p.kinds, c.at(i).kinds);
    EXPECT_EQ(p.capacity, (c.at(i).kinds & ECS::kSingleton) ? 1 : 16);
    EXPECT_EQ(c.multiple(kTestIdBase + i), (c.at(i).kinds & ECS::kMultiple) != 0);
  }
  EXPECT_EQ(&w.pool<Damage>(), w.pools()[15]);
  EXPECT_EQ(w.pool<Damage>().pool_name(), "ECS::Pool(Damage)");
  for (int32_t id : {kTestBaseTypeId, kTestIdBase + 23}) {
    EXPECT_EQ(error_of([&] { w.pool_for(id); }), "unregistered component type: ECS::Component");
    EXPECT_EQ(error_of([&] { w.register_remover(id); }), "unregistered component type: ECS::Component");
    EXPECT_FALSE(c.multiple(id));
  }
}

// A row that makes the pool of another index would hand out the wrong pool: refused.
TEST(Catalogue, RowOutOfPlaceIsRefused) {
  static constexpr ECS::CatalogueEntry rows[] = {ECS::catalogue_entry<Sprite>(), ECS::catalogue_entry<Position>()};
  const ECS::Catalogue shuffled(kTestIdBase, rows);
  EXPECT_EQ(error_of([&] { ECS::World w(shuffled); }), "component catalogue row 1 makes the pool of Position");
}

TEST(World, EntityIdsAndCounterOverflow) {
  TestWorld w;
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
  big.add(Position{.x = 3});
  EXPECT_EQ(big.get<Position>().x, 3);
}

TEST(Entity, InspectForm) {
  TestWorld w;
  for (int i = 0; i < 3; ++i) w.new_entity();
  Entity e4 = w.new_entity();
  e4.add(Position{}).add(Tile{}).add(Tile{}).add(Tile{});
  EXPECT_EQ(e4.inspect(), "Entity{4}[Tile,Position,]");
  Entity e5 = w.new_entity();
  e5.set(Clock{.tick = 1});  // singletons never appear
  EXPECT_EQ(e5.inspect(), "Entity{5}[]");
  const ECS::Cursor before = w.pool<Tile>().cursor;
  e5.inspect();
  EXPECT_EQ(w.pool<Tile>().cursor.entity, before.entity);
}

// One row per kind: what add, set, get, remove do.
TEST(Entity, OperationsByKind) {
  TestWorld w;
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
  a.add<Standing>();
  EXPECT_EQ(error_of([&] { a.add<Standing>(); }), "Standing already added to Entity{1}[Standing,Health,]");
  a.set<Standing>();
  EXPECT_EQ(w.count<Standing>(), 1);
  a.remove<Standing>();
  EXPECT_FALSE(a.has<Standing>());
  EXPECT_EQ(error_of([&] { a.remove<Standing>(); }),
            "can't remove component ECS::Pool(Standing) from Entity{1}[Health,]");
  a.remove_if_present<Standing>();
  EXPECT_EQ(error_of([&] { b.get<Climbing>(); }), "Climbing not present on entity Entity{2}[]");

  // single-frame: refused without a remover, add checks presence first
  EXPECT_EQ(error_of([&] { a.add<JumpEvent>(); }), "JumpEvent is created but never deleted");
  EXPECT_EQ(error_of([&] { a.set(MoveEvent{.direction = 1}); }), "MoveEvent is created but never deleted");
  EXPECT_EQ(w.count<MoveEvent>(), 0);
  ECS::RemoveAllOf remover(w, ECS::type_id<MoveEvent>);
  a.set(MoveEvent{.direction = -1});
  a.set(MoveEvent{.direction = 1});
  EXPECT_EQ(w.count<MoveEvent>(), 1);
  EXPECT_EQ(a.get<MoveEvent>().direction, 1);
  EXPECT_EQ(error_of([&] { a.add(MoveEvent{}); }), "MoveEvent already added to Entity{1}[MoveEvent,Health,]");

  // MultipleComponents: add appends, set overwrites the cursor/index entry, remove takes all
  a.add(Damage{.amount = 1}).add(Damage{.amount = 2}).add(Damage{.amount = 3});
  EXPECT_EQ(w.count<Damage>(), 3);
  EXPECT_EQ(a.get<Damage>().amount, 3);
  a.set(Damage{.amount = 9});
  EXPECT_EQ(w.count<Damage>(), 3);
  EXPECT_EQ(w.pool<Damage>().data[2].amount, 9);
  EXPECT_EQ(error_of([&] { a.add(ShapeRequest{}); }),
            "ShapeRequest is created but never deleted");
  a.remove<Damage>();
  EXPECT_EQ(w.count<Damage>(), 0);
  EXPECT_FALSE(a.has<Damage>());

  // singleton: one world-wide value, read through any entity
  EXPECT_FALSE(b.has<Level>());
  EXPECT_EQ(error_of([&] { b.get<Level>(); }), "Level not present on entity Entity{2}[]");
  EXPECT_EQ(error_of([&] { w.get_singleton<Level>(); }), "Level was not created");
  a.set(Level{.level = 2});
  b.add(Level{.level = 3});
  EXPECT_TRUE(w.new_entity().has<Level>());
  EXPECT_EQ(w.new_entity().get<Level>().level, 3);
  w.singleton_pointer<Level>()->level = 5;
  EXPECT_EQ(w.get_singleton<Level>().level, 5);
  EXPECT_EQ(b.inspect(), "Entity{2}[]");
  b.remove_if_present<Level>();
  EXPECT_TRUE(a.has<Level>());
  b.remove<Level>();
  EXPECT_FALSE(a.has<Level>());
  EXPECT_EQ(error_of([&] { a.remove<Level>(); }), "can't remove singleton ECS::Pool(Level)");
  EXPECT_EQ(w.singleton_pointer<Level>()->level, 5);  // value stays, flag is off
  EXPECT_EQ(error_of([&] { w.get_singleton<Level>(); }), "Level was not created");
  a.destroy();
  w.new_entity().set(Stock{.items = 1});
  Entity holder = w.new_entity();
  holder.set(Camera{.zoom = 1});
  holder.destroy();
  EXPECT_TRUE(a.has<Camera>());
  EXPECT_EQ(w.get_singleton<Stock>().items, 1);

  // get_pointer of an absent entry
  EXPECT_EQ(error_of([&] { b.get_pointer<Tile>(); }), "Missing hash key: 2");
}

TEST(Pool, GrowthAtTheSixteenthEntryAndCapacityOverflow) {
  TestWorld w;
  auto& pool = w.pool<Position>();
  for (int i = 0; i < 15; ++i) w.new_entity().add(Position{.x = float(i)});
  EXPECT_EQ(pool.capacity, 16);
  w.new_entity().add(Position{.x = 15});
  EXPECT_EQ(pool.capacity, 32);
  EXPECT_EQ(pool.count, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pool.data[i].x, float(i));
  for (int i = 0; i < 16; ++i) w.new_entity().add(Position{});
  EXPECT_EQ(pool.capacity, 64);

  // The slot past 2^30 is refused before anything changes.
  auto& tags = w.pool<InLevel>();
  tags.set_capacity_for_test(1 << 30);
  tags.count = (1 << 30) - 1;
  EXPECT_EQ(error_of([&] { tags.next_slot(); }), "Arithmetic overflow");
  EXPECT_EQ(tags.count, (1 << 30) - 1);
  EXPECT_EQ(tags.capacity, 1 << 30);
}

TEST(Pool, CursorRules) {
  TestWorld w;
  auto& pool = w.pool<Position>();
  Entity a = w.new_entity(), b = w.new_entity(), c = w.new_entity();
  a.add(Position{.x = 1});
  EXPECT_EQ(pool.cursor.entity, a.id);
  b.add(Position{.x = 2});
  c.add(Position{.x = 3});
  EXPECT_EQ(pool.slot_of(a.id), 0);  // from the index
  EXPECT_EQ(pool.cursor.entity, c.id);
  // Reads, presence tests and overwrites leave it alone.
  a.get<Position>();
  a.has<Position>();
  a.set(Position{.x = 7});
  EXPECT_EQ(pool.cursor.entity, c.id);
  // first_entity moves it to slot 0.
  EXPECT_EQ(pool.first_entity()->id, a.id);
  EXPECT_EQ(pool.cursor.entity, a.id);
  EXPECT_EQ(pool.cursor.slot, 0);
  EXPECT_FALSE(w.pool<Clock>().first_entity());
  EXPECT_FALSE(w.pool<Health>().first_entity());

  // Removal: a cursor on an untouched entry stays, one on the moved or removed entry empties.
  pool.cursor = {b.id, 1};
  a.remove<Position>();  // C moves into slot 0
  EXPECT_EQ(pool.cursor.entity, b.id);
  EXPECT_EQ(pool.data[0].x, 3);
  EXPECT_EQ(pool.slot_of(c.id), 0);
  EXPECT_EQ(pool.slot_of(b.id), 1);
  pool.cursor = {b.id, 1};
  c.remove<Position>();  // B (last) moves into slot 0
  EXPECT_EQ(pool.cursor.entity, 0u);
  EXPECT_EQ(pool.slot_of(b.id), 0);

  // A stale cursor never makes an absent entity look present.
  pool.clear();
  EXPECT_EQ(pool.count, 0);
  EXPECT_FALSE(b.has<Position>());
  EXPECT_EQ(pool.capacity, 16);
  Entity d = w.new_entity();
  d.add(Position{});
  EXPECT_EQ(pool.slot_of(d.id), 0);
}

TEST(Pool, MultipleComponentsCursorAndScanningRemoval) {
  TestWorld w;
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
  TestWorld w;
  std::vector<Entity> level, others;
  for (int i = 0; i < 40; ++i) {
    Entity e = w.new_entity();
    e.add<InLevel>().add(Position{.x = float(i)});
    if (i % 3 == 0) e.add(Tile{}).add(Tile{});
    level.push_back(e);
    Entity o = w.new_entity();
    o.add(Position{.x = -1}).add(Tile{});
    others.push_back(o);
  }
  int visits = 0;
  ECS::Filter(w).all_of<InLevel>().each_entity([&](Entity e) {
    ++visits;
    e.destroy();
  });
  EXPECT_EQ(visits, 40);
  EXPECT_EQ(w.count<InLevel>(), 0);
  EXPECT_EQ(w.count<Position>(), 40);
  EXPECT_EQ(w.count<Tile>(), 40);
  for (Entity o : others) {
    EXPECT_EQ(o.get<Position>().x, -1);
    EXPECT_TRUE(o.has<Tile>());
  }
  for (Entity e : level) EXPECT_EQ(e.inspect(), "Entity{" + std::to_string(e.id) + "}[]");
}

// Which pools hold an entity, against a scan of every pool, through random
// adds, removals, destroys and clears; the rows are given back as entities empty.
TEST(World, MembershipMatchesAScanOfThePools) {
  TestWorld w;
  ECS::RemoveAllOf moves(w, ECS::type_id<MoveEvent>), shapes(w, ECS::type_id<ShapeRequest>);
  std::vector<Entity> es;
  for (int i = 0; i < 40; ++i) es.push_back(w.new_entity());
  auto scanned = [&](Entity e) {
    std::string names;
    for (const ECS::BasePool* p : w.pools())
      if (!p->singleton() && p->has(e.id)) names += std::string(p->name()) + ",";
    return "Entity{" + std::to_string(e.id) + "}[" + names + "]";
  };
  std::mt19937 rng(3);
  for (int step = 0; step < 4000; ++step) {
    Entity e = es[rng() % es.size()];
    switch (rng() % 9) {
      case 0: e.set(Position{}); break;
      case 1: e.add(Tile{}); break;
      case 2: e.set(Health{}); break;
      case 3: e.set(MoveEvent{}); break;
      case 4: e.add(ShapeRequest{}); break;
      case 5: e.set(Clock{}); break;  // a singleton: held by no one in particular
      case 6: e.remove_if_present<Tile>().remove_if_present<Position>(); break;
      case 7: e.destroy(); break;
      case 8: (rng() % 2 ? moves : shapes).execute(); break;
    }
    if (step % 50 == 0 || step > 3950) {
      size_t holding = 0;
      for (Entity x : es) {
        ASSERT_EQ(x.inspect(), scanned(x)) << "step " << step;
        const bool holds = scanned(x) != "Entity{" + std::to_string(x.id) + "}[]";
        EXPECT_EQ(w.holds_anything(x.id), holds);
        holding += holds;
      }
      EXPECT_EQ(w.members().size(), holding);
    }
  }
  for (Entity x : es) x.destroy();
  EXPECT_EQ(w.members().size(), 0u);
}

// The id map's memory follows the live ids, but the chunk that short-lived ids
// fill and empty every frame is kept until another chunk empties, instead of being
// given back and faulted in again each time.
TEST(IdMap, KeepsTheChunkEmptiedLastUntilAnotherEmpties) {
  ECS::IdMap m;
  if (!m.flat()) GTEST_SKIP() << "no flat reservation on this system";
  constexpr uint64_t kChunk = ECS::IdMap::kChunkIds;
  m.put(3, 30);  // a long-lived id in chunk 0
  for (uint64_t frame = 0; frame < 1000; ++frame) {
    const uint64_t id = kChunk + 10 + frame;  // one event id per frame, in chunk 1
    m.put(id, 7);
    ASSERT_EQ(m.find(id), 7);
    m.erase(id);
    ASSERT_EQ(m.find(id), -1);
  }
  EXPECT_EQ(m.chunks_given_back(), 0u);
  // The ids move on to chunk 2: chunk 1, empty, goes back when chunk 2 empties.
  m.put(2 * kChunk + 1, 1);
  m.erase(2 * kChunk + 1);
  EXPECT_EQ(m.chunks_given_back(), 1u);
  for (uint64_t id = kChunk; id < 2 * kChunk; id += 97) ASSERT_EQ(m.find(id), -1) << id;
  EXPECT_EQ(m.find(3), 30);
  // Refilling the kept chunk makes it live again: emptying it gives nothing back.
  m.put(2 * kChunk + 2, 2);
  m.erase(2 * kChunk + 2);
  EXPECT_EQ(m.chunks_given_back(), 1u);
  m.erase(3);  // chunk 0 empties: the kept chunk 2 goes back, chunk 0 is kept
  EXPECT_EQ(m.chunks_given_back(), 2u);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(2 * kChunk + 2), -1);
  m.put(3, 4);
  EXPECT_EQ(m.find(3), 4);
}

// Rows come in pages of 4096 ids. Short-lived entities made each frame reuse the
// one kept empty page instead of a new one per frame, and the pages still follow
// the live entities: a page full of gone ids is not kept beside the spare.
TEST(World, MembershipPagesFollowTheLiveEntities) {
  TestWorld w;
  ECS::RemoveAllOf moves(w, ECS::type_id<MoveEvent>);
  Entity level = w.new_entity();
  level.set(Position{});
  EXPECT_EQ(w.members().pages_held(), 1u);
  // Frames of events: new ids each frame, given back by the remover.
  for (int frame = 0; frame < 3 * 4096; ++frame) {
    w.new_entity().set(MoveEvent{});
    EXPECT_LE(w.members().pages_held(), 3u) << "frame " << frame;
    moves.execute();
    EXPECT_LE(w.members().pages_held(), 2u) << "frame " << frame;
  }
  EXPECT_TRUE(level.has<Position>());
  EXPECT_EQ(level.inspect(), "Entity{1}[Position,]");
  // A fresh page from the kept one reads empty for every id but the new one.
  Entity late = w.new_entity();
  late.set(Health{});
  for (uint64_t id = late.id & ~uint64_t(4095); id < (late.id | 4095); ++id)
    ASSERT_EQ(w.holds_anything(id), id == late.id) << id;
  late.destroy();
  level.destroy();
  EXPECT_EQ(w.members().size(), 0u);
  EXPECT_EQ(w.members().pages_held(), 1u);  // the spare alone
}

// Destroy takes the entity out of the pools that hold it and leaves the others as they were.
TEST(World, DestroyTouchesOnlyTheEntitysPools) {
  TestWorld w;
  Entity a = w.new_entity(), b = w.new_entity();
  a.add(Position{.x = 1}).add(Tile{}).add(Tile{});
  b.add(Position{.x = 2}).add(Health{.hp = 3});
  w.pool<Health>().cursor = {b.id, 0};
  a.destroy();
  EXPECT_EQ(w.pool<Health>().cursor.entity, b.id);
  EXPECT_EQ(w.count<Tile>(), 0);
  EXPECT_EQ(w.count<Position>(), 1);
  EXPECT_EQ(b.get<Position>().x, 2);
  EXPECT_FALSE(w.holds_anything(a.id));
  EXPECT_TRUE(w.holds_anything(b.id));
  a.destroy();  // nothing left: nothing to do
  EXPECT_EQ(b.inspect(), "Entity{2}[Position,Health,]");
}

}  // namespace

namespace {

// The id map against a plain hash map: random puts, reassigns and erases over ids
// that fill, empty and refill whole chunks (whose memory goes back), ids at both
// sides of the flat range's end, and ids far past it.
// Runs random puts, reassigns and erases against a hash map; the first
// difference, or "" when there is none.
std::string id_map_against_model(ECS::IdMap& map, int steps) {
  std::unordered_map<uint64_t, int32_t> model;
  const uint64_t edge = ECS::IdMap::kFlatIds;
  const uint64_t chunk = ECS::IdMap::kChunkIds;
  std::mt19937_64 rng(20);
  auto pick = [&]() -> uint64_t {
    switch (rng() % 8) {
      case 0: return edge - 4 + rng() % 8;         // both sides of the flat range's end
      case 1: return (uint64_t(1) << 40) + rng() % 16;  // far past it
      default: return 1 + rng() % (3 * chunk);   // three chunks, emptied and refilled
    }
  };
  auto differs = [&](uint64_t id, int step) -> std::string {
    const auto it = model.find(id);
    const int32_t want = it == model.end() ? -1 : it->second;
    if (map.find(id) != want || map.contains(id) != (want >= 0) ||
        map.raw(id) != static_cast<uint32_t>(want + 1) || map.size() != model.size())
      return "id " + std::to_string(id) + " at step " + std::to_string(step) + ": found " +
             std::to_string(map.find(id)) + ", want " + std::to_string(want);
    return "";
  };
  for (int step = 0; step < steps; ++step) {
    const uint64_t id = pick();
    const int32_t slot = static_cast<int32_t>(rng() % 100000);
    const int op = static_cast<int>(rng() % 10);
    // Erase more often than put in the second half, so that chunks empty out.
    if (op < (step < steps / 2 ? 5 : 3)) {
      map.put(id, slot);
      model[id] = slot;
    } else if (op < 6) {
      map.reassign(id, slot);
      if (auto it = model.find(id); it != model.end()) it->second = slot;
    } else {
      map.erase(id);
      model.erase(id);
    }
    if (auto d = differs(id, step); !d.empty()) return d;
  }
  // Every id the model still holds is found; a sweep of the rest reads absent.
  for (uint64_t id = 1; id <= 3 * chunk; ++id)
    if (auto d = differs(id, steps); !d.empty()) return d;
  std::vector<uint64_t> ids;
  for (const auto& [id, slot] : model) ids.push_back(id);
  map.clear(ids.data(), ids.size());
  if (!map.empty()) return "not empty after clear";
  for (uint64_t id : ids)
    if (map.find(id) != -1) return "id " + std::to_string(id) + " found after clear";
  return "";
}

TEST(IdMap, MatchesAHashMap) {
  ECS::IdMap map;
  EXPECT_TRUE(map.flat());
  EXPECT_EQ(id_map_against_model(map, 400000), "");
}

// The child of the test below: the address space limited to what it uses now
// and a little more, then the model check.
[[noreturn, maybe_unused]] void id_map_without_reservation() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  const rlim_t used = static_cast<rlim_t>(pages) * 4096;
  const rlimit limit{used + (rlim_t(128) << 20), used + (rlim_t(128) << 20)};
  setrlimit(RLIMIT_AS, &limit);
  ECS::IdMap map;
  if (map.flat()) _exit(2);
  const std::string d = id_map_against_model(map, 40000);
  if (!d.empty()) {
    std::fprintf(stderr, "%s\n", d.c_str());
    _exit(3);
  }
  _exit(0);
}

// Where the system refuses the index's address space (strict overcommit, a
// limit on it), the map keeps every id in its far table and answers the same.
TEST(IdMap, WithoutItsReservationGivesTheSameAnswers) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own mappings need the address space this test takes away";
#else
  EXPECT_EXIT(id_map_without_reservation(), ::testing::ExitedWithCode(0), "");
#endif
}

// Pool arrays past the huge-page size come from their own blocks: growth keeps the
// contents and gives every block back (the sanitizer build checks the frees).
TEST(BigAlloc, LargeArraysKeepTheirContentsAcrossGrowth) {
  std::vector<uint64_t, ECS::BigAlloc<uint64_t>> v;
  for (uint64_t i = 0; i < (uint64_t(3) << 20); ++i) v.push_back(i * 7);
  for (uint64_t i = 0; i < v.size(); i += 4099) ASSERT_EQ(v[i], i * 7);
  std::vector<uint64_t, ECS::BigAlloc<uint64_t>> w(v.begin(), v.begin() + 10);
  v.clear();
  v.shrink_to_fit();
  EXPECT_EQ(w[9], 63u);
}

}  // namespace
