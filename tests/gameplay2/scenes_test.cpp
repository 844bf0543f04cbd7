// Items, portals, throwing and the rope in the real physics world of a small room.
#include <cmath>

#include "scene_fixture.h"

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
