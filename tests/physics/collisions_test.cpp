#include "physics/collisions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/materials.h"
#include "physics_fixture.h"
#include "support/error_of.h"

namespace physics_test {
namespace {

using qv::headless::Call;

// Bodies laid out by hand, without gravity, so that who touches whom is fixed.
class CollisionsTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    config.gravity = 0;
    config.air_friction = 0;
    start();
  }
  // Makes the bodies (first frame), then runs the frame whose contacts are looked at.
  void settle_then_frame() {
    frame();
    clear_events();
    qv::headless::take_calls();
    frame();
  }
  template <class E>
  std::vector<E> events() {
    std::vector<E> out;
    const ECS::Pool<E>& p = world.pool<E>();
    for (int32_t s = 0; s < p.count; ++s) out.push_back(p.data[static_cast<size_t>(s)]);
    return out;
  }
  template <class E>
  std::vector<uint64_t> event_entities() {
    const ECS::Pool<E>& p = world.pool<E>();
    return {p.entities.begin(), p.entities.begin() + p.count};
  }
  size_t polls() { return only(qv::headless::take_calls(), "GetCollisions").size(); }
};

TEST_F(CollisionsTest, TableMissingIsAnError) {
  GameWorld w;
  ProcessCollisionsSystem sys(w);
  EXPECT_EQ(error_of([&] { sys.execute(); }), "PhysicsCollisionMaps was not created");
}

TEST_F(CollisionsTest, PollingCostsOneCallPerPolledBodyAndContact) {
  // Ground alone: no entry has the ground first, so nothing is polled.
  with_body(material::floor, 0, 0).add(PhysicsAddBoxShapeRequest{-50, -50, 50, 50});
  settle_then_frame();
  EXPECT_EQ(polls(), 0u);
  // A hook far from everything: its one entry, (hook, ground), costs exactly one call.
  with_body(material::hook, 1000, 0);
  settle_then_frame();
  EXPECT_EQ(polls(), 1u);
  EXPECT_EQ(world.count<HookCatchWall>(), 0);
  // A skeleton is polled for its three entries, a ghost for its one.
  with_body(material::enemy, 3000, 0);
  with_body(material::ghost, 5000, 0);
  settle_then_frame();
  EXPECT_EQ(polls(), 1u + 3u + 1u);
}

TEST_F(CollisionsTest, OneEventPerContactOnAFreshEntity) {
  const Entity player = with_body(material::player, 0, 0);
  const Entity brother = with_body(material::brother, 30, 0);
  settle_then_frame();
  const auto touches = events<BrotherTouch>();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].entity_a, player);
  EXPECT_EQ(touches[0].entity_b, brother);
  EXPECT_GT(touches[0].normal_x, 0.9);  // from the player toward the brother
  const Entity holder{event_entities<BrotherTouch>()[0], &world};
  EXPECT_EQ(holder.inspect(), "Entity{" + std::to_string(holder.id) + "}[BrotherTouch,]");
  EXPECT_EQ(holder.id + 1, world.entity_counter());
  // Next frame: the same contact, a new entity.
  clear_events();
  frame();
  ASSERT_EQ(world.count<BrotherTouch>(), 1);
  EXPECT_GT(event_entities<BrotherTouch>()[0], holder.id);
}

TEST_F(CollisionsTest, FlaggedPairsReportOnlyTheFirstContact) {
  const Entity player = with_body(material::player, 0, 0);
  with_body(material::loot, 25, 0);
  with_body(material::flower, -22, 0);
  // Bodies made in frame 1 touch from frame 2 on, first contact in frame 2.
  settle_then_frame();
  ASSERT_EQ(world.count<PlayerHitLootEvent>(), 2);
  for (const auto& e : events<PlayerHitLootEvent>()) {
    EXPECT_EQ(e.entity_a, player);
    EXPECT_TRUE(e.flag);
  }
  clear_events();
  frame();
  // The loot contact goes on unflagged and is dropped; the flower reports whatever the flag.
  const auto later = events<PlayerHitLootEvent>();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].entity_b.get<PhysicsBodyComponent>().material, material::flower);
  EXPECT_FALSE(later[0].flag);
}

TEST_F(CollisionsTest, PlayerAndBrotherOnOneLootGiveTwoEventsPlayerFirst) {
  // Brother made first, so his body comes first in the body pool; the table still puts the player first.
  const Entity brother = with_body(material::brother, 30, 0);
  const Entity player = with_body(material::player, -25, 0);
  const Entity loot = with_body(material::loot, 0, 0);
  settle_then_frame();
  const auto hits = events<PlayerHitLootEvent>();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].entity_a, player);
  EXPECT_EQ(hits[1].entity_a, brother);
  EXPECT_EQ(hits[0].entity_b, loot);
  EXPECT_EQ(hits[1].entity_b, loot);
  const auto ids = event_entities<PlayerHitLootEvent>();
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_EQ(world.count<BrotherTouch>(), 0);
}

TEST_F(CollisionsTest, WithinAnEntryEventsFollowBodySlotOrder) {
  const Entity first = with_body(material::enemy, 0, 0);
  const Entity second = with_body(material::enemy, 500, 0);
  with_body(material::flower, 28, 0);
  with_body(material::flower, 528, 0);
  frame();
  // The first skeleton's body is made anew and so moves behind the second's in the body pool.
  first.add(PhysicsBodyRemoveRequest{false});
  frame();
  first.add(PhysicsBodyAddRequest{material::enemy, 0, 0});
  clear_events();
  settle_then_frame();
  const auto hits = events<EnemyHitByFlower>();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].entity_a, second);
  EXPECT_EQ(hits[1].entity_a, first);
}

TEST_F(CollisionsTest, PendingRemovalOrWrongMaterialMakesNoEvent) {
  enum Fault { none, removal_on_polled, removal_on_other, other_says_other_material };
  struct Case {
    Fault fault;
    int32_t events;
  };
  for (const Case& c : {Case{none, 1}, Case{removal_on_polled, 0}, Case{removal_on_other, 0},
                        Case{other_says_other_material, 0}}) {
    SCOPED_TRACE(c.fault);
    const Entity player = with_body(material::player, 0, 0);
    const Entity enemy = with_body(material::enemy, 40, 0);
    frame();
    clear_events();
    if (c.fault == removal_on_polled) player.add(PhysicsBodyRemoveRequest{false});
    if (c.fault == removal_on_other) enemy.add(PhysicsBodyRemoveRequest{true});
    if (c.fault == other_says_other_material) enemy.set(PhysicsBodyComponent{material::ghost, body_of(enemy)});
    frame();
    EXPECT_EQ(world.count<PlayerHitByEnemyEvent>(), c.events);
    clear_events();
    if (player.has<PhysicsBodyComponent>()) player.add(PhysicsBodyRemoveRequest{true});
    if (enemy.has<PhysicsBodyComponent>()) enemy.add(PhysicsBodyRemoveRequest{true});
    frame();
    clear_events();
  }
}

TEST_F(CollisionsTest, AContactNamingAnEntityWithoutBodyIsAnError) {
  with_body(material::player, 0, 0);
  const Entity brother = with_body(material::brother, 30, 0);
  frame();
  // Taken away behind the bridge's back: the engine body still reports.
  brother.remove<PhysicsBodyComponent>();
  EXPECT_THAT(error_of([&] { frame(); }), ::testing::StartsWith("PhysicsBodyComponent not present on entity "));
}

}  // namespace
}  // namespace physics_test
