// Items, portals, throwing and the rope in the real physics world of a small room.
#include <cmath>

#include "engine/engine.h"
#include "game/player.h"
#include "gameplay/rope.h"
#include "level_build/level_entities.h"
#include "support/scene_fixture.h"

namespace {

TEST_F(Scene, PortalFliesThePlayerToItsPartnerAndGivesHimABodyThere) {
  start("hall");
  frames(2);
  const Entity p = player();
  ASSERT_TRUE(p.has<PhysicsBodyComponent>());
  const double y0 = body().y;
  input("1 down D\n");
  // Walking right he touches the portal at column 9.
  ASSERT_GT(until([&] { return p.has<IsTeleporting>(); }), 0);
  EXPECT_EQ(p.get<RenderColor>().color, 0u);
  EXPECT_EQ(p.get<SavedPhysicsMaterial>().material, 0);
  const IsTeleporting flight = p.get<IsTeleporting>();
  EXPECT_EQ(flight.target_x, 21.5 * T);
  EXPECT_EQ(flight.target_y, 11.5 * T);
  frames(1);
  EXPECT_FALSE(p.has<PhysicsBodyComponent>());
  // At 10 px a frame on each axis; the step that finds him there lands him.
  const double dx = std::abs(flight.target_x - body().x);
  const int expected = static_cast<int>(std::ceil(dx / 10.0)) + 1;
  const int flown = until([&] { return p.has<AfterTeleport>(); });
  EXPECT_NEAR(flown, expected, 1);
  EXPECT_EQ(p.get<RenderColor>().color, 0xFFFFFFFFu);
  frames(1);
  ASSERT_TRUE(p.has<PhysicsBodyComponent>());
  EXPECT_EQ(p.get<PhysicsBodyComponent>().material, 0);
  // Still walking right, he leaves the landing point; the partner end does not send him back.
  ASSERT_GT(until([&] { return !p.has<AfterTeleport>(); }), 0);
  EXPECT_GT(body().x, 22.5 * T);
  EXPECT_FALSE(p.has<IsTeleporting>());
  EXPECT_NEAR(body().y, y0, T);
}

TEST_F(Scene, FinalPortalEndsTheFirstLevel) {
  start("run");
  input("1 down D\n");
  EXPECT_GT(until([&] { return ended_levels == 1; }, 1500), 0);
  EXPECT_EQ(world().get_singleton<GameLevel>().level, 2);
}

TEST_F(Scene, LootFallingOnThePlayerIsPickedUpWithItsScreenOnce) {
  start("hall", 2);
  frames(3);
  const double x = body().x;
  const double y = body().y;
  int picked = 0;
  const Inventory before = inv();
  for (const int32_t kind : {0, 1, 2, 3, 4, 2}) {
    const int64_t screens_before = qv::headless::frame();
    const Entity l = loot(kind, x, y - 2 * T);
    const int n = until([&] { return !l.has<Lootable>(); }, 300);
    ASSERT_GT(n, 0) << kind;
    ++picked;
    frames(2);
    EXPECT_FALSE(l.has<PhysicsBodyComponent>()) << kind;
    // The screen is a pass of its own beside the frames that ran.
    const int64_t extra = qv::headless::frame() - screens_before - n - 2;
    EXPECT_EQ(extra > 0, picked < 6) << kind;
  }
  EXPECT_EQ(inv().statues, before.statues + 1);
  EXPECT_EQ(inv().skulls, before.skulls + 1);
  EXPECT_EQ(inv().flowers, before.flowers + 2);
  EXPECT_TRUE(inv().compass);
  EXPECT_EQ(inv().rope, before.rope + game_config().rope_piece);

  // With the compass the dial and needle are drawn at the screen's corner every frame.
  qv::headless::set_recording(true);
  qv::headless::take_calls();
  frames(3);
  int dials = 0;
  for (const auto& c : qv::headless::take_calls())
    if (c.is("Sprite") && c.i(0) == 5) {
      ++dials;
      EXPECT_EQ(c.f(0), EngineGet(1) - 80);
      EXPECT_EQ(c.f(1), EngineGet(2) - 80);
    }
  EXPECT_EQ(dials, 3);
}

}  // namespace

namespace {

// Cursor position on the screen that aims from the player by (dx, dy) pixels.
std::string aim(double dx, double dy) {
  return std::to_string(EngineGet(1) * 0.5 + dx) + " " + std::to_string(EngineGet(2) * 0.5 + dy);
}

TEST_F(Scene, ThrownFlowerKillsASkeletonAndLiesAsLootAfterASecond) {
  start("hall", 2);
  frames(3);
  inv().flowers = 3;
  level::spawn_enemy(world(), 0, 6, 11);
  frames(2);
  const Entity skeleton = holders<SkeletonAI>().at(0);
  input("1 cursor " + aim(3 * T, -40) + "\n1 click left\n3 click left\n");
  std::vector<int32_t> dying_frames;
  const int n = until(
      [&] {
        if (skeleton.has<EnemyDying>()) {
          const int32_t f = skeleton.get<RenderTile>().frame;
          // The walking frame stays until the death's first frame comes up.
          if (f >= 11 && (dying_frames.empty() || dying_frames.back() != f)) dying_frames.push_back(f);
        }
        return skeleton.has<EnemyDead>();
      },
      400);
  ASSERT_GT(n, 0);
  // The second click came within the delay: one flower thrown.
  EXPECT_EQ(inv().flowers, 2);
  EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::KilledMonster)));
  EXPECT_EQ(dying_frames, (std::vector<int32_t>{11, 12, 13, 14}));
  frames(1);
  EXPECT_FALSE(skeleton.has<PhysicsBodyComponent>());
  EXPECT_TRUE(holders<WillBeLootable>().empty());  // the flower went with the kill

  // A flower that hits nothing lies as loot from 60 ticks after the throw.
  input("1 cursor " + aim(-2 * T, 0) + "\n1 click left\n");
  frames(1);
  const Entity flower = holders<WillBeLootable>().at(0);
  const int32_t ready = flower.get<WillBeLootable>().ready_tick;
  EXPECT_EQ(ready, world().get_singleton<GameState>().tick + 60);
  ASSERT_GT(until([&] { return flower.has<Lootable>(); }, 100), 0);
  EXPECT_EQ(world().get_singleton<GameState>().tick, ready);
}

TEST_F(Scene, RopeCatchesTheWallPullsIsDrawnAndIsPaidForInTiles) {
  start("hall", 2);
  frames(3);
  inv().rope = 10;
  input("1 cursor " + aim(-2.5 * T, -1.5 * T) + "\n1 click right\n");
  ASSERT_GT(until([&] { return world().count<RopeUser>() > 0; }, 10), 0);
  const Entity hook = holders<RopeUser>().at(0);
  EXPECT_FALSE(hook.has<RopeGrapple>());
  // Every catch makes an anchor; the caught hook, its removal pending, reports no more.
  int catches = 0;
  auto count_catches = [&] { catches += world().count<HookCatchWall>(); };
  for (int i = 0; i < 120 && holders<RopeGrapple>().empty(); ++i) ASSERT_TRUE(frame(count_catches));
  ASSERT_FALSE(holders<RopeGrapple>().empty());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(count_catches));
  EXPECT_EQ(catches, world().count<RopeGrapple>());
  EXPECT_EQ(world().count<RopeUser>(), world().count<RopeGrapple>());
  EXPECT_FALSE(hook.has<RopeUser>());  // destroyed with its body
  const Entity anchor = holders<RopeGrapple>().at(0);

  // Each frame the rope is drawn as five lines on layer 2 and the player is pulled.
  qv::headless::set_recording(true);
  qv::headless::take_calls();
  ASSERT_TRUE(frame([&] {}));
  int lines = 0;
  for (const auto& c : qv::headless::take_calls())
    if (c.is("Line")) {
      ++lines;
      EXPECT_EQ(c.layer, 2);
    }
  EXPECT_EQ(lines, 5);
  const auto& forces = world().pool<PhysicsApplyForceRequest>();
  double pull = 0;
  for (int32_t s = 0; s < forces.count; ++s)
    if (forces.entities[static_cast<size_t>(s)] == player().id)
      pull = std::hypot(forces.data[static_cast<size_t>(s)].fx, forces.data[static_cast<size_t>(s)].fy);
  EXPECT_NEAR(pull, game_config().rope_base_force, 1e-6);

  // A right click takes the rope back, paying its length in whole tiles.
  const int32_t paid = distance_from_player_in_tiles(anchor);
  input("1 click right\n");
  frames(1);
  EXPECT_EQ(world().count<RopeUser>(), 0);
  EXPECT_GE(paid, 1);
  EXPECT_EQ(inv().rope, 10 - paid);
}

TEST_F(Scene, AHookFlyingPastItsLengthCostsAllTheRope) {
  start("hall", 2);
  frames(3);
  inv().rope = 2;
  input("1 cursor " + aim(8 * T, -3 * T) + "\n1 click right\n");
  ASSERT_GT(until([&] { return world().count<RopeUser>() > 0; }, 10), 0);
  ASSERT_GT(until([&] { return world().count<RopeUser>() == 0; }, 200), 0);
  EXPECT_EQ(inv().rope, 0);
}

}  // namespace
