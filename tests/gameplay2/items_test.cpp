// Inventory changes, loot turning up and being picked up, the statuette, the sugar skull
// and the compass.
#include <gmock/gmock.h>

#include <climits>

#include "support/items_world.h"
#include "game/random.h"
#include "gameplay/items.h"
#include "support/error_of.h"

namespace {

using Items = G2World;

// Rope gained is counted in pieces of ten, so 3 gives 30, but rope spent is counted in single
// units: 20 - 5 = 15, and 20 - 50 stops at 0. Statues have no such floor and reach -4. The compass
// is a flag, set by a count of 0 and cleared by -1. Kinds 5 and -1 change nothing.
TEST_F(Items, InventoryAddChangesTheFieldOfTheKind) {
  const struct {
    Inventory before;
    int32_t kind, count;
    Inventory after;
  } cases[] = {
      {{}, 4, 3, {.rope = 30}},
      {{.rope = 20}, 4, -50, {.rope = 0}},
      {{.rope = 20}, 4, -5, {.rope = 15}},
      {{.rope = 20}, 4, 0, {.rope = 20}},
      {{}, 3, 0, {.compass = true}},
      {{.compass = true}, 3, -1, {.compass = false}},
      {{.statues = 1}, 0, -5, {.statues = -4}},
      {{.skulls = 2}, 1, 1, {.skulls = 3}},
      {{.flowers = 2}, 2, 4, {.flowers = 6}},
      {{.statues = 1, .rope = 3}, 5, 9, {.statues = 1, .rope = 3}},
      {{.statues = 1, .rope = 3}, -1, 9, {.statues = 1, .rope = 3}},
  };
  for (const auto& c : cases) {
    Inventory v = c.before;
    inventory::add(v, c.kind, c.count);
    // All five fields are compared in each row, so an add that also touches a neighbouring field
    // fails.
    EXPECT_EQ(v.statues, c.after.statues) << c.kind << " " << c.count;
    EXPECT_EQ(v.skulls, c.after.skulls) << c.kind << " " << c.count;
    EXPECT_EQ(v.flowers, c.after.flowers) << c.kind << " " << c.count;
    EXPECT_EQ(v.compass, c.after.compass) << c.kind << " " << c.count;
    EXPECT_EQ(v.rope, c.after.rope) << c.kind << " " << c.count;
  }
}

// Two overflows are covered: the sum INT32_MAX + 1 for statues, and the product of two pieces of
// INT32_MAX each for rope. The rope must still be 5 afterwards, so nothing may be stored before
// the arithmetic has succeeded.
TEST_F(Items, InventoryAddOverflowIsAnError) {
  Inventory v{.statues = INT32_MAX, .rope = 5};
  EXPECT_EQ(error_of([&] { inventory::add(v, 0, 1); }), "Arithmetic overflow");
  config.rope_piece = INT32_MAX;
  apply_config();
  EXPECT_THROW(inventory::add(v, 4, 2), std::exception);
  EXPECT_EQ(v.rope, 5);
}

// The ready tick is inclusive: nothing happens at 159, and at 160 the waiting component is swapped
// for the loot one with its kind carried over.
TEST_F(Items, ThrownFlowerBecomesLootOnItsTick) {
  const Entity f = world.new_entity().add(WillBeLootable{.kind = 2, .ready_tick = 160});
  set_tick(159);
  run<MakeSomethingLootable>();
  EXPECT_FALSE(f.has<Lootable>());
  set_tick(160);
  run<MakeSomethingLootable>();
  EXPECT_FALSE(f.has<WillBeLootable>());
  ASSERT_TRUE(f.has<Lootable>());
  EXPECT_EQ(f.get<Lootable>().kind, 2);
}

TEST_F(Items, PickupShowsTheKindsScreenOnceAndFillsTheInventory) {
  const Entity p = make_player(0, 0);
  const struct {
    int32_t kind;
    Modal screen;
  } kinds[] = {{0, Modal::FoundStatue},
               {1, Modal::FoundSkull},
               {2, Modal::FoundFlower},
               {3, Modal::FoundCompass},
               {4, Modal::FoundRope}};
  // The expected counts are per pickup, not running totals, so the mark has to move forward from
  // one check to the next. Counted from 0 throughout, the second kind would already show two
  // screens.
  int64_t mark = 0;
  // The second round picks up the same five kinds again. The inventory must grow, but no new
  // screen may appear.
  for (int round = 0; round < 2; ++round) {
    for (const auto& k : kinds) {
      const Entity loot = world.new_entity().add(Lootable{k.kind});
      contact<PlayerHitLootEvent>(p, loot);
      run<RemoveLootOnHitSystem>();
      EXPECT_TRUE(modal_shown(static_cast<int32_t>(k.screen)));
      EXPECT_EQ(screens_since(mark), round == 0 ? 1 : 0) << k.kind;
      EXPECT_FALSE(loot.has<Lootable>());
      ASSERT_TRUE(loot.has<PhysicsBodyRemoveRequest>());
      EXPECT_TRUE(loot.get<PhysicsBodyRemoveRequest>().destroy_entity);
      end_frame();
    }
  }
  // Two rounds add two of each countable kind, and the rope gets two pieces of ten. The compass
  // stays a plain yes however often it is found.
  EXPECT_EQ(inv().statues, 3);
  EXPECT_EQ(inv().skulls, 2);
  EXPECT_EQ(inv().flowers, 2);
  EXPECT_TRUE(inv().compass);
  EXPECT_EQ(inv().rope, 20);
}

TEST_F(Items, LootTouchedTwiceInAFrameAndFlowersInFlightAreLeftAlone) {
  const Entity p = make_player(0, 0);
  const Entity brother = world.new_entity();
  const Entity loot = world.new_entity().add(Lootable{2});
  const Entity flying = world.new_entity().add(WillBeLootable{2, 99});
  // The first contact takes the loot component away, so the second one finds nothing to pick up.
  // Otherwise the flower would count twice and its body would get two removal requests.
  contact<PlayerHitLootEvent>(p, loot);
  contact<PlayerHitLootEvent>(brother, loot);
  contact<PlayerHitLootEvent>(p, flying);
  run<RemoveLootOnHitSystem>();
  EXPECT_EQ(inv().flowers, 1);
  EXPECT_EQ(all_of<PhysicsBodyRemoveRequest>(loot).size(), 1u);
  EXPECT_FALSE(flying.has<PhysicsBodyRemoveRequest>());
}

// The limit is strict: 89.9 heals to 100 and costs one statue, while 90.0 does neither. Health
// below zero still heals, and a count of zero or less gives no healing and is left as it is.
TEST_F(Items, StatuetteHealsBelowNinetyOnly) {
  const struct {
    int32_t statues;
    float hp;
    int32_t statues_after;
    float hp_after;
  } cases[] = {{1, 89.9f, 0, 100.0f}, {2, -3.0f, 1, 100.0f}, {1, 90.0f, 1, 90.0f}, {0, 10.0f, 0, 10.0f},
               {-1, 10.0f, -1, 10.0f}};
  const Entity p = make_player(0, 0);
  for (const auto& c : cases) {
    inv().statues = c.statues;
    p.set(Health{c.hp});
    holder.add<UseStatueEvent>();
    run<ProcessStatueUse>();
    // The frame ends inside the loop so that the use event of one row is gone before the next row
    // adds its own.
    end_frame();
    EXPECT_EQ(inv().statues, c.statues_after) << c.hp;
    EXPECT_EQ(p.get<Health>().hp, c.hp_after) << c.hp;
  }
  EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::UsedStatue)));
}

class Skull : public Items {
 protected:
  void SetUp() override {
    Items::SetUp();
    inv().skulls = 2;
    // The test and the level component share this one vector, so a test can empty or refill it in
    // place without setting the component again.
    points = std::make_shared<std::vector<TileCell>>(std::vector<TileCell>{{10, 4}, {3, 7}});
    holder.set(InterestingPoints{points});
  }
  // One F2 press with the player at (x, y).
  Entity use_at(double x, double y) {
    // An existing player is reused, which lets a test give him markers before the press. Only his
    // position is overwritten.
    if (player_list().empty()) make_player(x, y);
    const Entity p = player_list().front();
    p.set(PhysicsPositionComponent{.x = x, .y = y});
    holder.add<UseSkullEvent>();
    run<ProcessSkullsUse>();
    end_frame();
    return p;
  }
  std::shared_ptr<std::vector<TileCell>> points;
};

TEST_F(Skull, FliesToTheCentreOfAnInterestingCell) {
  // The seed makes the pick repeatable, but the test accepts either cell and so does not depend on
  // the generator's sequence. The centres are (672, 288) for cell (10, 4) and (224, 480) for cell
  // (3, 7).
  rng::seed(7, 3);
  const Entity p = use_at(1000, 1000);
  EXPECT_EQ(inv().skulls, 1);
  EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::UsedSkull)));
  ASSERT_TRUE(p.has<IsTeleporting>());
  const IsTeleporting t = p.get<IsTeleporting>();
  const bool first = t.target_x == 10.5 * 64 && t.target_y == 4.5 * 64;
  const bool second = t.target_x == 3.5 * 64 && t.target_y == 7.5 * 64;
  EXPECT_TRUE(first || second) << t.target_x << " " << t.target_y;
  EXPECT_EQ(p.get<SavedPhysicsMaterial>().material, 0);
  EXPECT_EQ(p.get<RenderColor>().color, 0x00006464u);
  // The removal request went with the frame; the body itself is freed by the physics group.
  EXPECT_TRUE(p.has<PhysicsBodyComponent>());
}

// In the near-start row both offsets are 63.9, just under a tile of 64. The other point is far
// away, so being near one of them is enough for a refusal.
TEST_F(Skull, RefusedWithoutSpendingAnything) {
  const struct {
    const char* why;
    int32_t level;
    double x, y;
    bool after_teleport, teleporting, no_points;
  } cases[] = {
      {"first level", 1, 1000, 1000, false, false, false},
      {"just landed", 2, 1000, 1000, true, false, false},
      {"flying", 2, 1000, 1000, false, true, false},
      {"near a start, both axes within a tile", 3, 10.5 * 64 + 63.9, 4.5 * 64 - 63.9, false, false, false},
      {"no interesting point at all", 2, 1000, 1000, false, false, true},
  };
  for (const auto& c : cases) {
    // The press acts on the front of this list, so the previous row's player must leave it. A new
    // player also starts without that row's teleport markers.
    player_list().clear();
    const Entity p = make_player(c.x, c.y);
    set_level(c.level);
    if (c.after_teleport) p.add(AfterTeleport{c.x, c.y});
    if (c.teleporting) p.add(IsTeleporting{1, 1});
    // This empties the list but keeps the component, which is a quiet refusal. A component that is
    // absent altogether is an error instead, as a later test shows.
    points->clear();
    if (!c.no_points) *points = {{10, 4}, {3, 7}};
    int64_t mark = qv::headless::frame();
    use_at(c.x, c.y);
    EXPECT_EQ(inv().skulls, 2) << c.why;
    EXPECT_FALSE(p.has<SavedPhysicsMaterial>()) << c.why;
    EXPECT_EQ(screens_since(mark), 0) << c.why;
  }
}

// One axis is off by exactly 64 and the other by 0. Both must be under a tile to count as near, so
// each position is allowed, and the skull is restocked because each pass spends it.
TEST_F(Skull, OneTileAwayOnEitherAxisIsFarEnough) {
  for (const auto& [x, y] : {std::pair{10.5 * 64 + 64, 4.5 * 64}, std::pair{10.5 * 64, 4.5 * 64 - 64}}) {
    player_list().clear();
    inv().skulls = 1;
    const Entity p = use_at(x, y);
    EXPECT_EQ(inv().skulls, 0);
    EXPECT_TRUE(p.has<IsTeleporting>());
  }
}

TEST_F(Skull, WithoutInterestingPointsTheLevelIsBroken) {
  GameWorld other;
  // A world whose level never set its points: the not-present error names the player.
  other.new_entity().set<GameLevel>({2}).set<Inventory>({.skulls = 1});
  const Entity p = other.new_entity().add(PhysicsPositionComponent{}).add(PhysicsBodyComponent{});
  player_list() = {p};
  // The system is called directly on the second world, since the usual run helper would use the
  // fixture's own.
  ProcessSkullsUse system(other);
  EXPECT_THAT(error_of([&] { system.process(p); }), testing::StartsWith("InterestingPoints not present on entity "));
}

TEST_F(Items, CompassNeedlePointsAtItsTargetOnlyWhileHeld) {
  make_player(500, 500);
  const Entity target = at(800, 500).add(CompassTarget{});
  run<ProcessCompass>();
  EXPECT_TRUE(qv::headless::take_calls().empty());

  inv().compass = true;
  // Angles are in degrees and positive upward, although y grows downward: a target 300 px above
  // gives 90, one below gives -90. A target straight to the left must come out as -180, because
  // the comparison does not treat 180 as equal.
  const struct {
    double tx, ty;
    float rotation;
  } cases[] = {{800, 500, 0.0f}, {500, 200, 90.0f}, {200, 500, -180.0f}, {500, 800, -90.0f}};
  const int32_t w = EngineGet(1);
  const int32_t h = EngineGet(2);
  for (const auto& c : cases) {
    target.set(PhysicsPositionComponent{.x = c.tx, .y = c.ty});
    run<ProcessCompass>();
    std::vector<qv::headless::Call> sprites;
    // Taking the calls also empties the record, so the count of two covers this row alone.
    for (const auto& call : qv::headless::take_calls())
      if (call.is("Sprite")) sprites.push_back(call);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].i(0), 5);
    EXPECT_EQ(sprites[1].i(0), 6);
    for (const auto& s : sprites) {
      EXPECT_EQ(s.layer, 100);
      EXPECT_EQ(s.f(0), w - 80);
      EXPECT_EQ(s.f(1), h - 80);
    }
    // The first sprite stays unrotated and the second turns. Both are drawn at the same point, 80
    // px in from the right and bottom edges.
    EXPECT_EQ(sprites[0].f(4), 0.0f);
    EXPECT_NEAR(sprites[1].f(4), c.rotation, 1e-4) << c.tx << " " << c.ty;
  }
}

}  // namespace
