// The brother following, holding, seeking loot, and ending the third level when touched.
#include <limits>
#include <vector>

#include "support/items_world.h"
#include "gameplay/brother.h"

namespace {

class Brother : public G2World {
 protected:
  void SetUp() override {
    G2World::SetUp();
    player = make_player(1000, 500);
    brother = world.new_entity()
                  .add(PhysicsBodyComponent{.material = 1, .body = 3})
                  .add(PhysicsPositionComponent{.x = 700, .y = 500})
                  .add(BrotherAI{.seeks_loot = true, .reached_loot = false})
                  .add(InitialPosition{700, 500})
                  .add(LookDirection{true});
    brother_list() = {brother};
  }
  PhysicsPositionRequest step() {
    run<BrotherAISystem>();
    const auto r = all_of<PhysicsPositionRequest>(brother);
    EXPECT_EQ(r.size(), 1u);
    end_frame();
    return r.empty() ? PhysicsPositionRequest{} : r[0];
  }
  void place(Entity e, double x, double y, double vx = 0, double vy = 0) {
    e.set(PhysicsPositionComponent{.x = x, .y = y, .vx = vx, .vy = vy});
  }
  Entity loot_at(double x, double y) { return at(x, y).add(Lootable{2}); }
  Entity player;
  Entity brother;
};

TEST_F(Brother, FollowsAtExactlyHisRangeAndHoldsBeyondIt) {
  // 300 px to the right: follows, faces right, drops his hold point.
  place(brother, 700, 500, 10, 20);
  PhysicsPositionRequest r = step();
  EXPECT_EQ(r.mode, 3);
  EXPECT_DOUBLE_EQ(r.vx, -5 + 120);
  EXPECT_DOUBLE_EQ(r.vy, -18);
  EXPECT_FALSE(brother.get<LookDirection>().left);
  EXPECT_FALSE(brother.has<InitialPosition>());

  // A hair farther: holds, pulled toward a hold point made one pixel above him, scaled by
  // the distance to the player.
  place(brother, 699.99, 500);
  r = step();
  ASSERT_TRUE(brother.has<InitialPosition>());
  EXPECT_EQ(brother.get<InitialPosition>().y, 499);
  EXPECT_DOUBLE_EQ(r.vx, 0);
  EXPECT_NEAR(r.vy, -1 * 120 / 300.01, 1e-9);
  EXPECT_FALSE(brother.get<LookDirection>().left);
}

TEST_F(Brother, WithoutPlayerOrMarkHeHoldsWithAWeakPull) {
  player.remove<PhysicsPositionComponent>();
  place(brother, 710, 500, 4, -10);
  const PhysicsPositionRequest r = step();
  EXPECT_DOUBLE_EQ(r.vx, -2 + -10 * 120 / 100000.0);
  EXPECT_DOUBLE_EQ(r.vy, 9);
  EXPECT_EQ(brother.get<InitialPosition>().x, 700);
}

TEST_F(Brother, OnHisTargetHeGetsNoSteeringAndNoNaN) {
  place(brother, 1000, 500, 6, 10);
  const PhysicsPositionRequest r = step();
  EXPECT_DOUBLE_EQ(r.vx, -3);
  EXPECT_DOUBLE_EQ(r.vy, -9);
}

TEST_F(Brother, ABrokenOrZeroDistanceGivesNoSteeringTerm) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double px, py;  // the player, his target
    double bx = 1000, by = 500;
  };
  const std::vector<Case> cases = {
      {"on the player", 1000, 500},       {"player at NaN", nan, 500},     {"player at infinity", inf, 500},
      {"player at -infinity", 1000, -inf}, {"distance overflows", 1e308, 1e308},
      {"brother at NaN", 1000, 500, nan, 500},
  };
  for (const auto& c : cases) {
    place(player, c.px, c.py);
    place(brother, c.bx, c.by, 6, 10);
    brother.set(InitialPosition{1000, 499});
    const PhysicsPositionRequest r = step();
    EXPECT_DOUBLE_EQ(r.vx, -3) << c.name;
    EXPECT_DOUBLE_EQ(r.vy, -9) << c.name;
  }
}

TEST_F(Brother, MarksTheNearestLootWithinBothReaches) {
  // Reach from the player: 300 - 64 = 236 px; from the brother: 300 px.
  const Entity beside_brother_far_from_player = loot_at(710, 500);
  const Entity tie_first = loot_at(800, 400);
  const Entity tie_second = loot_at(800, 600);
  const Entity far_from_brother = loot_at(1100, 500);
  step();
  EXPECT_FALSE(beside_brother_far_from_player.has<MarkedByBrother>());
  EXPECT_TRUE(tie_first.has<MarkedByBrother>());
  EXPECT_FALSE(tie_second.has<MarkedByBrother>());
  EXPECT_FALSE(far_from_brother.has<MarkedByBrother>());
  // With a mark he heads for it.
  const PhysicsPositionRequest r = step();
  EXPECT_NEAR(r.vx, 100 * 120 / std::sqrt(100.0 * 100 + 100 * 100), 1e-9);
  EXPECT_NEAR(r.vy, -100 * 120 / std::sqrt(100.0 * 100 + 100 * 100), 1e-9);
}

TEST_F(Brother, AMarkOutOfReachIsDroppedAndSoughtAgain) {
  const Entity l = loot_at(1150, 500).add(MarkedByBrother{});
  place(brother, 800, 500);  // 350 px from the mark
  step();
  EXPECT_FALSE(l.has<MarkedByBrother>());
  EXPECT_TRUE(brother.has<InitialPosition>());
  // The search runs in the next step; the loot lies 150 px from the player, 350 from him.
  step();
  EXPECT_FALSE(l.has<MarkedByBrother>());
  place(l, 1050, 500);
  step();
  EXPECT_TRUE(l.has<MarkedByBrother>());
}

TEST_F(Brother, ReachingTheLootMakesHimHoldNearItNextStep) {
  const Entity l = loot_at(900, 500).add(MarkedByBrother{});
  place(brother, 880, 500);
  step();
  EXPECT_TRUE(brother.get<BrotherAI>().reached_loot);
  EXPECT_TRUE(brother.get<BrotherAI>().seeks_loot);
  step();  // target within 2.5 tiles and reached: hold, mark dropped
  EXPECT_FALSE(l.has<MarkedByBrother>());
  EXPECT_TRUE(brother.has<InitialPosition>());
  // The step began beside the mark, so it counts as reached once more; the player,
  // 120 px away, is then held for too.
  EXPECT_TRUE(brother.get<BrotherAI>().reached_loot);
  const PhysicsPositionRequest r = step();
  EXPECT_FALSE(brother.get<BrotherAI>().reached_loot);
  EXPECT_NEAR(r.vx, (880 - 880) * 120 / 120.0, 1e-9);  // toward the hold point right above him
  EXPECT_LT(r.vy, 0);
}

TEST_F(Brother, OnTheThirdLevelHeNeverSeeksLoot) {
  brother.set(BrotherAI{.seeks_loot = false, .reached_loot = false});
  const Entity l = loot_at(800, 500);
  step();
  step();
  EXPECT_FALSE(l.has<MarkedByBrother>());
  EXPECT_FALSE(brother.get<BrotherAI>().reached_loot);
}

TEST_F(Brother, TouchingHimEndsOnlyTheThirdLevel) {
  for (const int32_t level : {2, 3, 4, 5}) {
    set_level(level);
    const Entity e = contact<BrotherTouch>(player, brother);
    run<ProcessBrotherTouch>();
    EXPECT_EQ(e.has<NextLevel>(), level == 3) << level;
    end_frame();
  }
}

}  // namespace
