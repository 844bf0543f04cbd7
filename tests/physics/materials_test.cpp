/*
 * Checks what the material set-up tells the engine and the table of reported material pairs it
 * leaves for the collision polling. The fixture fills the tuning record with values whose results
 * are easy to recognise, and the set-up turns them into engine settings, materials and pair rules
 * in a fixed order. Two tests compare the call log and the stored table entry by entry. The others
 * check the conversion to thousandths and call init() directly, to see how far a failing set-up
 * gets.
 */
#include "physics/materials.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "support/error_of.h"

namespace physics_test {
namespace {

using qv::headless::Call;

class MaterialsTest : public PhysicsFixture {
 protected:
  // start() is left to the tests, because the calls it makes are the subject here and one test
  // must read the entity counter before it runs.
  void SetUp() override {
    PhysicsFixture::SetUp();
    config.gravity = 9.81;
    config.air_friction = 0.25;
    config.floor_friction = 0.3;
    config.floor_elastic = 0.1;
    config.player_friction = 0.7;
    config.player_elastic = 0.2;
    config.player_weight = 400;  // density 400 / 20 / 20 = 1
    config.loot_weight = 300;    // 3 for loot, flower and hook alike
    // The expected densities follow as 300 / 10 / 10 = 3 and 1250 / 25 / 25 = 2, with 10 and 25
    // being the last float of the loot and enemy materials. Flower and hook have 5 and 1 there but
    // keep the loot's density.
    config.enemy_weight = 1250;  // 2 for skeletons, ghosts and the brother
  }
};

// One expected engine call: name, integer arguments, floating arguments.
struct Expected {
  const char* fn;
  std::vector<int64_t> ints;
  std::vector<double> floats;
};

// A failed ASSERT leaves only this helper, so the caller's loop goes on to the next call. The
// counts are asserted before the values are read, which keeps the indexes within the arguments
// recorded.
void expect_call(const Call& c, const Expected& e, size_t at) {
  SCOPED_TRACE("call " + std::to_string(at) + " " + e.fn);
  ASSERT_STREQ(c.fn, e.fn);
  ASSERT_EQ(c.n_ints, static_cast<int>(e.ints.size()));
  for (size_t k = 0; k < e.ints.size(); ++k) EXPECT_EQ(c.i(static_cast<int>(k)), e.ints[k]) << "int " << k;
  ASSERT_EQ(c.n_floats, static_cast<int>(e.floats.size()));
  for (size_t k = 0; k < e.floats.size(); ++k) EXPECT_DOUBLE_EQ(c.f(static_cast<int>(k)), e.floats[k]) << "float " << k;
}

TEST_F(MaterialsTest, DeclaresSettingsMaterialsAndRulesInOrder) {
  // Ids are handed out from this counter, so its value before the set-up is the id of the one
  // entity the set-up makes.
  const uint64_t counter = world.entity_counter();
  start();
  const std::vector<Call> calls = qv::headless::take_calls();

  // The log keeps integers and floats apart, so kind moves next to the material number although it
  // stands between the floats here.
  auto mat = [](int32_t m, double d, double f, double el, int32_t kind, double r) {
    return Expected{"Material", {m, kind}, {d, f, el, r}};
  };
  auto rule = [](int32_t a, int32_t b, int32_t kind) { return Expected{"MaterialCollisions", {a, b, kind}, {}}; };
  // These six materials share density, friction and elasticity and differ only in number and kind.
  auto floor = [&](int32_t m, int32_t kind) { return mat(m, 1.0, 0.3, 0.1, kind, 0.0); };
  // Settings go out in thousandths: gravity 9.81 becomes 9810, and air friction 0.25 is sent as
  // what remains of 1, so 0.75 becomes 750. The comparison is by position, and each rule stands
  // after both materials it names; a new material or rule has to be entered at its place in the
  // sequence.
  const std::vector<Expected> expected = {
      {"EngineSet", {10, 0}, {}}, {"EngineSet", {11, 9810}, {}}, {"EngineSet", {12, 750}, {}},
      floor(4, 1), floor(8, 2), floor(9, 1), floor(12, 1), floor(10, 1), floor(11, 1),
      mat(2, 3.0, 0.5, 0.5, 0, 10.0), mat(5, 2.0, 0.5, 0.5, 3, 25.0), mat(6, 2.0, 0.5, 0.5, 3, 25.0),
      mat(0, 1.0, 0.7, 0.2, 3, 20.0),
      rule(0, 2, 2), rule(2, 4, 1), rule(5, 4, 1), rule(0, 4, 3), rule(0, 8, 3), rule(0, 9, 3), rule(0, 12, 3),
      rule(0, 5, 3), rule(5, 10, 2),
      mat(7, 3.0, 0.5, 0.5, 0, 5.0),
      rule(7, 4, 1), rule(5, 7, 3), rule(0, 7, 2), rule(0, 11, 2), rule(5, 11, 2), rule(0, 6, 3), rule(6, 7, 3),
      rule(6, 6, 1), rule(6, 5, 1),
      mat(1, 2.0, 0.5, 0.5, 3, 25.0),
      rule(0, 1, 2), rule(1, 6, 1), rule(1, 5, 1), rule(1, 2, 2), rule(1, 7, 2),
      mat(3, 3.0, 0.5, 0.5, 0, 1.0),
      rule(3, 4, 3),
  };
  // Equal sizes are required first, because the loop indexes expected by the position in calls.
  ASSERT_EQ(calls.size(), expected.size()) << ::testing::PrintToString(names(calls));
  for (size_t k = 0; k < calls.size(); ++k) expect_call(calls[k], expected[k], k);
  EXPECT_EQ(only(calls, "Material").size(), 13u);
  EXPECT_EQ(only(calls, "MaterialCollisions").size(), 24u);

  // The table is stored through one new entity, which holds nothing.
  EXPECT_EQ(world.entity_counter(), counter + 1);
  EXPECT_EQ(Entity({counter, &world}).inspect(), "Entity{" + std::to_string(counter) + "}[]");
}

TEST_F(MaterialsTest, ReportedPairsInInsertionOrderSmallerMaterialFirst) {
  start();
  const PhysicsCollisionMaps maps = world.get_singleton<PhysicsCollisionMaps>();
  struct Entry {
    int32_t a, b, event;
    bool only_flagged;
  };
  using namespace ECS;
  // These are the 17 rules declared with kind 2 or 3, in the order they were declared; the 7 rules
  // of kind 1 have no entry. Several pairs share an event type, and the flag belongs to the pair:
  // PlayerHitLootEvent is limited to flagged contacts for 0 with 2, but not for 0 with 7.
  const std::vector<Entry> expected = {
      {0, 2, type_id<PlayerHitLootEvent>, true},   {0, 4, type_id<PlayerOnFloorEvent>, false},
      {0, 8, type_id<PlayerOnMovingFloorEvent>, false}, {0, 9, type_id<PlayerOnCrashingFloorEvent>, false},
      {0, 12, type_id<PlayerOnSpikesEvent>, false}, {0, 5, type_id<PlayerHitByEnemyEvent>, false},
      {5, 10, type_id<EnemyOnWaypoint>, true},     {5, 7, type_id<EnemyHitByFlower>, false},
      {0, 7, type_id<PlayerHitLootEvent>, false},  {0, 11, type_id<JumpToPortal>, false},
      {5, 11, type_id<JumpToPortal>, false},       {0, 6, type_id<PlayerHitByEnemyEvent>, false},
      {6, 7, type_id<EnemyHitByFlower>, false},    {0, 1, type_id<BrotherTouch>, false},
      {1, 2, type_id<PlayerHitLootEvent>, false},  {1, 7, type_id<PlayerHitLootEvent>, false},
      {3, 4, type_id<HookCatchWall>, false},
  };
  ASSERT_EQ(maps.contacts().size(), expected.size());
  size_t k = 0;
  for (const auto& [pair, rule] : maps.contacts()) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pair.material_a, expected[k].a);
    EXPECT_EQ(pair.material_b, expected[k].b);
    EXPECT_EQ(rule.event, expected[k].event);
    EXPECT_EQ(rule.only_flagged, expected[k].only_flagged);
    ++k;
  }
  // The extra table has to exist even though nothing is in it. Asserting that first keeps the next
  // line from following a null.
  ASSERT_TRUE(maps.extra);
  EXPECT_TRUE(maps.extra->empty());
}

// The product is range-checked before the cut, so a fraction above the largest Int32 is refused.
TEST(Thousandths, CutsTowardZeroAndChecksTheInt32Range) {
  struct Case {
    double value;
    int32_t expected;
  };
  // For -0.0005 the product is -0.5, which is cut to 0, not rounded down to -1. The last case
  // gives -2147483647.9 and is cut to -2147483647, just inside the range.
  for (const Case& c : {Case{9.81, 9810}, Case{-0.0005, 0}, Case{0.0009, 0}, Case{-1.5, -1500},
                        Case{2147483.0, 2147483000}, Case{-2147483.6479, -2147483647}})
    EXPECT_EQ(collision_maps::thousandths(c.value), c.expected) << c.value;
  // 2147483.6474 gives 2147483647.4: its whole part would fit, but the product is already above
  // 2147483647. NaN compares false with any bound, so it must be refused as well.
  for (double bad : {2147484.0, -2147484.0, 2147483.6474, -2147483.6485, 1e300, std::nan(""), HUGE_VAL}) {
    EXPECT_EQ(error_of([&] { collision_maps::thousandths(bad); }), "Arithmetic overflow") << bad;
  }
}

TEST_F(MaterialsTest, OverflowingSettingStopsTheSetUp) {
  struct Case {
    double gravity, air_friction;
    size_t settings_made;
  };
  // In the first case gravity itself overflows after one setting. In the second gravity passes,
  // but 1 - (-2147483) = 2147484 does not fit in thousandths, so two settings are out before the
  // error.
  for (const Case& c : {Case{2147484, 0.25, 1}, Case{9.81, -2147483.0, 2}}) {
    SCOPED_TRACE(c.gravity);
    qv::headless::reset();
    // Each case gets its own world, so a table stored by another set-up can't hide that this one
    // stored none.
    GameWorld w;
    InitMaterialsSystem sys(w);
    config.gravity = c.gravity;
    config.air_friction = c.air_friction;
    set_game_config(config);
    EXPECT_EQ(error_of([&] { sys.init(); }), "Arithmetic overflow");
    const auto calls = qv::headless::take_calls();
    EXPECT_EQ(calls.size(), c.settings_made);
    EXPECT_TRUE(only(calls, "Material").empty());
    // A set-up that fails leaves no table behind, so looking it up raises an error too.
    EXPECT_THROW(w.get_singleton<PhysicsCollisionMaps>(), ECS::Error);
  }
}

TEST_F(MaterialsTest, SetUpNeedsTheTuningRecord) {
  // The tuning record is reached through global functions, not through the world, so it has to be
  // cleared explicitly. Without it the set-up raises an error and doesn't fall back on defaults.
  clear_game_config();
  InitMaterialsSystem sys(world);
  EXPECT_EQ(error_of([&] { sys.init(); }), "Nil assertion failed");
}

}  // namespace
}  // namespace physics_test
