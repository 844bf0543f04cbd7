// Rope length in tiles, paying for it, the anchor, the drawn rope and its pull.
#include "support/items_world.h"
#include "game/player.h"
#include "gameplay/rope.h"
#include "gameplay/throw_input.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

class Rope : public G2World {
 protected:
  void SetUp() override {
    G2World::SetUp();
    player = make_player(1000, 500);
  }
  // Offsets are in tiles of 64 px from the player's starting point, so (3, -2) lands at (1192,
  // 372). With a body the entity stands for a flying hook, without one for an anchor, and
  // cancelling treats the two differently.
  Entity rope_at(double tiles_x, double tiles_y = 0, bool body = false) {
    const Entity r = at(1000 + tiles_x * 64, 500 + tiles_y * 64).add(RopeUser{}).add(PartOfLevel{});
    if (body) r.add(PhysicsBodyComponent{.material = 3, .body = 7});
    return r;
  }
  Entity player;
};

// Part tiles are cut off, not rounded: 7.9 counts as 7 and 0.99 as 0. The origin is about 1118 px
// from the player, which would be 17 tiles, yet it must count as 0.
TEST_F(Rope, DistanceCountsWholeTilesAndZeroWithoutPositions) {
  EXPECT_EQ(distance_from_player_in_tiles(rope_at(7.9)), 7);
  EXPECT_EQ(distance_from_player_in_tiles(rope_at(-3, -4)), 5);
  EXPECT_EQ(distance_from_player_in_tiles(rope_at(0.99)), 0);
  EXPECT_EQ(distance_from_player_in_tiles(world.new_entity().add(RopeUser{})), 0);
  // A hook not yet read back from its body stands at the origin.
  EXPECT_EQ(distance_from_player_in_tiles(at(0, 0)), 0);
  // This hook would measure 12 tiles, so the 0 can come only from the player's missing position.
  const Entity far = rope_at(12);
  player.remove<PhysicsPositionComponent>();
  EXPECT_EQ(distance_from_player_in_tiles(far), 0);
}

// With one-pixel tiles the distance is about 1e12 tiles, far above the 32-bit limit of 2147483647.
// It must throw rather than wrap to some smaller length.
TEST_F(Rope, DistanceBeyondTheIntegerRangeIsAnOverflow) {
  config.tile_size = 1;
  apply_config();
  EXPECT_THROW(distance_from_player_in_tiles(at(1e12, 3)), std::exception);
}

TEST_F(Rope, CancelPaysTheLengthOutAndRemovesTheRope) {
  inv().rope = 12;
  // 7.9 tiles cost 7, leaving 12 - 7 = 5. An anchor has no body to wait for, so its components are
  // gone as soon as the call returns.
  const Entity anchor = rope_at(7.9).add(RopeGrapple{});
  cancel_rope(anchor);
  EXPECT_EQ(inv().rope, 5);
  EXPECT_FALSE(anchor.has<RopeUser>());
  EXPECT_FALSE(anchor.has<PhysicsPositionComponent>());

  const Entity hook = rope_at(9, 0, true);
  cancel_rope(hook);
  EXPECT_EQ(inv().rope, 0);  // 9 tiles out of 5 left: all of it, no less
  ASSERT_TRUE(hook.has<PhysicsBodyRemoveRequest>());
  EXPECT_TRUE(hook.get<PhysicsBodyRemoveRequest>().destroy_entity);
  EXPECT_TRUE(hook.has<RopeUser>());  // goes with its body in the next frame
}

TEST_F(Rope, CaughtHookBecomesAnAnchorWhereItWas) {
  const Entity hook = rope_at(3, -2, true);
  // The fields get values that differ from one another, so that one left out or swapped in the
  // copy to the anchor shows up below.
  hook.set(PhysicsPositionComponent{.mode = 1, .x = 1192, .y = 372, .vx = 5, .vy = -6, .angle = 0.5, .v6 = 9});
  contact<HookCatchWall>(hook, world.new_entity());
  contact<HookCatchWall>(hook, world.new_entity());
  run<ProcessGrappling>();
  ASSERT_TRUE(hook.has<PhysicsBodyRemoveRequest>());
  EXPECT_TRUE(hook.get<PhysicsBodyRemoveRequest>().destroy_entity);
  // Two walls touched in one frame: two anchors, the hook first in the pool.
  const auto& users = world.pool<RopeUser>();
  // The hook is still counted, because it only has a removal request so far. Code that takes the
  // first rope user therefore gets the hook in this frame, not an anchor.
  ASSERT_EQ(users.count, 3);
  EXPECT_EQ(users.entities[0], hook.id);
  // Slot 0 is the hook, so the loop starts at 1 and checks both anchors. They keep even the hook's
  // velocity and angle, though they have no body.
  for (int s = 1; s < 3; ++s) {
    const Entity a{users.entities[static_cast<size_t>(s)], &world};
    EXPECT_TRUE(a.has<RopeGrapple>());
    EXPECT_TRUE(a.has<PartOfLevel>());
    EXPECT_FALSE(a.has<PhysicsBodyComponent>());
    const PhysicsPositionComponent p = a.get<PhysicsPositionComponent>();
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.x, 1192);
    EXPECT_EQ(p.y, 372);
    EXPECT_EQ(p.vx, 5);
    EXPECT_EQ(p.vy, -6);
    EXPECT_EQ(p.angle, 0.5);
    EXPECT_EQ(p.v6, 9);
  }
}

// The hook and its new anchor both count as rope users here. Cancelling through the hook must also
// take the anchor, or a rope would stay attached after the player let go.
TEST_F(Rope, ACancelInTheFrameTheHookCatchesTakesHookAndAnchorAndPaysOnce) {
  // Both callers take the first entity of the RopeUser pool: in that frame, the hook.
  auto first_rope_user = [&] { return Entity{world.pool<RopeUser>().entities[0], &world}; };
  auto right_click = [&] {
    // The click is scripted for the coming frame, so the engine has to be stepped once before the
    // system can see it.
    qv::headless::set_script(std::to_string(qv::headless::frame() + 1) + " click right\n");
    EngineProcess();
    CancelRopeSystem(world).execute();
  };
  const std::vector<std::pair<const char*, std::function<void()>>> cancels = {
      {"right click", right_click},
      {"next-level step", [&] { cancel_rope(first_rope_user()); }},
      {"right click, then the next-level step", [&] {
         right_click();
         // After the click the hook is still in the pool, waiting for its body to be freed, so
         // this second cancel does run. Paying again would leave 10 instead of 15.
         if (world.count<RopeUser>() > 0) cancel_rope(first_rope_user());
       }},
  };
  for (const auto& [how, cancel] : cancels) {
    inv().rope = 20;
    const Entity hook = rope_at(5, 0, true);
    contact<HookCatchWall>(hook, world.new_entity());
    run<ProcessGrappling>();
    ASSERT_EQ(world.count<RopeUser>(), 2) << how;
    // The anchor is looked up before the cancel, since afterwards this pool is expected to be
    // empty.
    const Entity anchor{world.pool<RopeGrapple>().entities[0], &world};
    cancel();
    EXPECT_EQ(inv().rope, 15) << how << ": 5 tiles out, paid once";
    EXPECT_FALSE(anchor.has<RopeUser>()) << how << ": the anchor goes at once";
    EXPECT_EQ(world.count<RopeGrapple>(), 0) << how;
    ASSERT_TRUE(hook.has<PhysicsBodyRemoveRequest>()) << how;
    EXPECT_TRUE(hook.get<PhysicsBodyRemoveRequest>().destroy_entity) << how;
    // The next frame's body step frees the hook; nothing of the rope is left.
    end_frame();
    // Destroying the hook by hand stands in for that step and gives the next row an empty pool.
    hook.destroy();
    EXPECT_EQ(world.count<RopeUser>(), 0) << how;
  }
}

// The contact is recorded while the hook exists and handled after it is destroyed. The stale
// entity must yield neither an anchor nor a removal request.
TEST_F(Rope, ACatchOfAHookAlreadyGoneIsSkipped) {
  const Entity hook = rope_at(3, 0, true);
  contact<HookCatchWall>(hook, world.new_entity());
  hook.destroy();
  run<ProcessGrappling>();
  EXPECT_EQ(world.count<RopeUser>(), 0);
  EXPECT_EQ(world.count<RopeGrapple>(), 0);
  EXPECT_EQ(world.count<PhysicsBodyRemoveRequest>(), 0);
}

TEST_F(Rope, FiveLinesOnLayerTwo) {
  rope_at(2, 1);
  run<RenderRopeSystem>();
  // Calls are turned into text so that order, colours, layer and line settings are compared in one
  // go. Other kinds of call are skipped.
  std::vector<std::string> got;
  for (const auto& c : qv::headless::take_calls()) {
    char buf[160];
    if (c.is("Line"))
      std::snprintf(buf, sizeof buf, "Line %g %g %g %g %llx %llx @%d", c.f(0), c.f(1), c.f(2), c.f(3),
                    static_cast<unsigned long long>(c.i(0)), static_cast<unsigned long long>(c.i(1)), c.layer);
    else if (c.is("LineSettings"))
      std::snprintf(buf, sizeof buf, "LineSettings %g %llx %g", c.f(0), static_cast<unsigned long long>(c.i(0)),
                    c.f(1));
    else if (c.is("SetLayer"))
      std::snprintf(buf, sizeof buf, "SetLayer %lld", static_cast<long long>(c.i(0)));
    else
      continue;
    got.emplace_back(buf);
  }
  // The hook is at (1000 + 128, 500 + 64) = (1128, 564). The first line runs straight to the
  // player, and the next four repeat it one pixel left, right, up and down. The width of 5 goes
  // back to 1 at the end, so later lines are not drawn thick.
  const std::vector<std::string> expected = {
      "SetLayer 2",
      "LineSettings 5 ffffffff 1",
      "Line 1128 564 1000 500 808000ff 808000ff @2",
      "Line 1127 564 999 500 ffff00ff ffff00ff @2",
      "Line 1129 564 1001 500 ffff00ff ffff00ff @2",
      "Line 1128 563 1000 499 ffff00ff ffff00ff @2",
      "Line 1128 565 1000 501 ffff00ff ffff00ff @2",
      "LineSettings 1 ffffffff 1",
  };
  EXPECT_EQ(got, expected);
}

TEST_F(Rope, NotDrawnBeforeTheHookIsReadBackNorWithoutAPlayerPosition) {
  at(0, 0).add(RopeUser{});
  run<RenderRopeSystem>();
  EXPECT_TRUE(qv::headless::take_calls().empty());
  // This hook has a valid place, so only the player's missing position can keep it from being
  // drawn.
  rope_at(2);
  player.remove<PhysicsPositionComponent>();
  run<RenderRopeSystem>();
  EXPECT_TRUE(qv::headless::take_calls().empty());
}

TEST_F(Rope, PullReplacesThePlayersLastForceOfTheFrame) {
  rope_at(3, -4).add(RopeGrapple{});
  // Of two forces already asked for, the first must survive and the last be overwritten in its
  // slot, keeping the count at two. The pull has a fixed strength of 300 toward the anchor: 300 *
  // 3 / 5 = 180 and 300 * -4 / 5 = -240.
  player.add(PhysicsApplyForceRequest{1, 2, 0, 0, 0});
  player.add(PhysicsApplyForceRequest{50, 0, 0, 0, 0});
  run<ProcessRopeForce>();
  auto f = all_of<PhysicsApplyForceRequest>(player);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].fx, 1);
  EXPECT_DOUBLE_EQ(f[1].fx, 180);  // 300 along (3, -4) / 5
  EXPECT_DOUBLE_EQ(f[1].fy, -240);
  end_frame();

  // The ended frame dropped both requests, so there is nothing to replace and the pull is added as
  // a new one.
  run<ProcessRopeForce>();
  f = all_of<PhysicsApplyForceRequest>(player);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_DOUBLE_EQ(f[0].fx, 180);
}

TEST_F(Rope, NoPullAtTheAnchorItselfOrWithoutAPlayerPosition) {
  // Anchor and player share one point, so the distance is 0 and there is no direction to pull in.
  const Entity anchor = rope_at(0).add(RopeGrapple{});
  run<ProcessRopeForce>();
  EXPECT_EQ(world.count<PhysicsApplyForceRequest>(), 0);
  // The anchor is moved away first, so that the second result depends on the missing player
  // position and not on a zero distance.
  anchor.set(PhysicsPositionComponent{.x = 5, .y = 5});
  player.remove<PhysicsPositionComponent>();
  run<ProcessRopeForce>();
  EXPECT_EQ(world.count<PhysicsApplyForceRequest>(), 0);
}

}  // namespace
