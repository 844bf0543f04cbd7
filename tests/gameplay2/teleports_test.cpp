// Portal contacts, the flight to the target, landing, the block after it, and the final portal.
#include <gmock/gmock.h>

#include "support/items_world.h"
#include "gameplay/teleports.h"
#include "support/error_of.h"

namespace {

// Runs the teleport systems one at a time on contacts and components set by hand. A contact with a
// portal makes StartTeleportSystem put IsTeleporting on the traveller, ProcessTeleportationSystem
// moves him until it swaps that for AfterTeleport, and RemoveAfterTeleportSystem lifts that block
// once he has moved off. A test of a later stage sets the components the stage before would have
// left.
class Teleports : public G2World {
 protected:
  void SetUp() override {
    G2World::SetUp();
    player = make_player(100, 100);
  }
  Entity portal(double tx, double ty, bool one_sided = false) {
    return world.new_entity().add(Teleport{tx, ty, one_sided});
  }
  // Frames of ProcessTeleportationSystem until the traveller lands.
  int fly(Entity t, int limit = 1000) {
    // The count includes the frame that lands him. A flight that never ends gives -1, so the
    // caller's comparison fails instead of the test hanging.
    for (int n = 1; n <= limit; ++n) {
      run<ProcessTeleportationSystem>();
      end_frame();
      if (!t.has<IsTeleporting>()) return n;
    }
    return -1;
  }
  Entity player;
};

TEST_F(Teleports, APortalTakesThePlayersBodyAndStartsTheFlight) {
  // Both contacts wait for the same run. Their targets differ, so finding 740 below shows that the
  // first one wins and the second does not redirect him.
  contact<JumpToPortal>(player, portal(740, 100));
  contact<JumpToPortal>(player, portal(5, 5));  // the second contact finds him flying
  run<StartTeleportSystem>();
  EXPECT_EQ(player.get<SavedPhysicsMaterial>().material, 0);
  // Only the body goes; the entity must live on, because it carries the flight and the saved
  // material.
  EXPECT_FALSE(player.get<PhysicsBodyRemoveRequest>().destroy_entity);
  EXPECT_EQ(player.get<IsTeleporting>().target_x, 740);
  EXPECT_EQ(player.get<IsTeleporting>().target_y, 100);
  EXPECT_EQ(player.get<RenderColor>().color, 0u);
}

TEST_F(Teleports, OnlyTravellersThatMayPassStart) {
  // Each of the three lacks something different: the skeleton has a body but no Teleportable, the
  // second is Teleportable but meets a one-sided portal, and the third still carries
  // AfterTeleport.
  const Entity skeleton = at(0, 0).add(PhysicsBodyComponent{.material = 5, .body = 2});
  const Entity only_two_way = at(0, 0).add(Teleportable{});
  const Entity landed = at(0, 0).add(Teleportable{}).add(AfterTeleport{0, 0});
  contact<JumpToPortal>(skeleton, portal(9, 9));
  contact<JumpToPortal>(skeleton, portal(9, 9, true));
  contact<JumpToPortal>(only_two_way, portal(9, 9, true));
  contact<JumpToPortal>(landed, portal(9, 9));
  run<StartTeleportSystem>();
  for (const Entity e : {skeleton, only_two_way, landed}) {
    EXPECT_FALSE(e.has<IsTeleporting>());
    EXPECT_FALSE(e.has<SavedPhysicsMaterial>());
    EXPECT_FALSE(e.has<PhysicsBodyRemoveRequest>());
  }
  // The player does pass a one-sided portal, so the refusal above depends on the traveller and not
  // on the portal.
  contact<JumpToPortal>(player, portal(9, 9, true));
  run<StartTeleportSystem>();
  EXPECT_TRUE(player.has<IsTeleporting>());
}

TEST_F(Teleports, ATravellerWithoutBodyOrColourStillFliesAndLands) {
  const Entity bare = at(0, 0).add(Teleportable{});
  contact<JumpToPortal>(bare, portal(30, 0));
  run<StartTeleportSystem>();
  end_frame();
  EXPECT_FALSE(bare.has<SavedPhysicsMaterial>());
  // 30 px at 10 px a frame is three steps, and a fourth frame finds him there and lands him.
  EXPECT_EQ(fly(bare), 4);
  EXPECT_FALSE(bare.has<RenderColor>());
  // With no saved material there is nothing to make a body from, so landing asks for none.
  EXPECT_EQ(world.count<PhysicsBodyAddRequest>(), 0);
}

TEST_F(Teleports, FlightStepsEachAxisAndLandsTheFrameAfterArriving) {
  // 10 px a frame: 100 px on x takes ten steps and an eleventh, zero, that lands.
  const struct {
    double tx, ty;
    int frames;
  } cases[] = {{200, 100, 11}, {0, 100, 11}, {200, 130, 11}, {105, 100, 2}, {100, 100, 1}};
  // The longer axis decides the count: 100 on x and 30 on y still take 11 frames. A rest shorter
  // than a step is covered in one, so 5 px take 2 frames, and a flight that starts at its target
  // lands in 1.
  for (const auto& c : cases) {
    // The velocities and v6 start away from zero so that the zeros checked below prove the flight
    // clears them, while mode and angle must come through unchanged.
    player.set(PhysicsPositionComponent{.mode = 2, .x = 100, .y = 100, .vx = 3, .vy = 4, .angle = 1.5, .v6 = 7});
    player.set(SavedPhysicsMaterial{0});
    player.set(IsTeleporting{c.tx, c.ty});
    player.set(RenderColor{0});
    run<ProcessTeleportationSystem>();
    const PhysicsPositionComponent first = player.get<PhysicsPositionComponent>();
    EXPECT_EQ(first.mode, 2);
    EXPECT_EQ(first.angle, 1.5);
    EXPECT_EQ(first.vx, 0);
    EXPECT_EQ(first.vy, 0);
    EXPECT_EQ(first.v6, 0);
    // Y moves a full 10 px, from 100 to 110, although x has further to go: the step is not shared
    // out along the diagonal.
    if (c.ty == 130) {
      EXPECT_EQ(first.y, 110);
    }
    end_frame();
    // The first step was run by hand above, so it is added to what fly counts; a flight already
    // over after it counts as 1.
    EXPECT_EQ(player.has<IsTeleporting>() ? 1 + fly(player) : 1, c.frames) << c.tx << " " << c.ty;
    EXPECT_EQ(player.get<PhysicsPositionComponent>().x, c.tx);
    EXPECT_EQ(player.get<PhysicsPositionComponent>().y, c.ty);
    EXPECT_EQ(player.get<AfterTeleport>().x, c.tx);
    EXPECT_EQ(player.get<RenderColor>().color, 0xFFFFFFFFu);
    EXPECT_FALSE(player.has<SavedPhysicsMaterial>());
    // The player is reused, so the block is taken off to keep the next case from reading this
    // one's.
    player.remove<AfterTeleport>();
  }
}

TEST_F(Teleports, LandingRequestsABodyOfTheSavedMaterial) {
  // He already stands at the target, so a single run lands him.
  player.set(PhysicsPositionComponent{.x = 300, .y = 100});
  player.add(SavedPhysicsMaterial{5});
  player.add(IsTeleporting{300, 100});
  run<ProcessTeleportationSystem>();
  const PhysicsBodyAddRequest body = player.get<PhysicsBodyAddRequest>();
  // Material 5 is not the 0 a player starts with, so it can only come from SavedPhysicsMaterial.
  EXPECT_EQ(body.material, 5);
  EXPECT_EQ(body.x, 300);
  EXPECT_EQ(body.y, 100);
}

TEST_F(Teleports, TheBlockLiftsOnceMoreThanATileAway) {
  const struct {
    float x, y;
    bool lifted;
  } cases[] = {{164, 36, false}, {164.01f, 100, true}, {100, 35.9f, true}, {36, 164, false}, {35.9f, 100, true}};
  // A tile is 64 px and each axis is measured alone: (164, 36) is exactly 64 off on both and stays
  // blocked, though some 90 px away in a straight line. 164.01 is over the limit on x, and that
  // one axis is enough.
  for (const auto& c : cases) {
    player.set(AfterTeleport{100, 100});
    player.set(RenderPosition{c.x, c.y});
    run<RemoveAfterTeleportSystem>();
    EXPECT_EQ(!player.has<AfterTeleport>(), c.lifted) << c.x << " " << c.y;
  }
}

TEST_F(Teleports, FinalPortalEndsTheLevelOrWaitsForTheBrother) {
  const Entity brother = at(0, 0);
  brother_list() = {brother};
  const struct {
    int32_t level;
    double brother_x;
    bool ends;
  } cases[] = {{1, 5000, true}, {3, 5000, true}, {4, 100 + 299.9, true}, {5, 100 + 300, false},
               {4, 100 - 300.5, false}};
  const Entity exit = world.new_entity().add(FinalPortal{});
  // The player stands at x 100. On levels 1 and 3 the brother may be 4900 px away; on 4 and 5 he
  // must be nearer than 300 on either side, so 299.9 ends the level and exactly 300 waits.
  for (const auto& c : cases) {
    set_level(c.level);
    brother.set(PhysicsPositionComponent{.x = c.brother_x, .y = 100});
    const Entity e = contact<JumpToPortal>(player, exit);
    run<StartTeleportSystem>();
    EXPECT_EQ(e.has<NextLevel>(), c.ends) << c.level << " " << c.brother_x;
    EXPECT_FALSE(player.has<IsTeleporting>());
    end_frame();
    e.remove_if_present<NextLevel>();
  }
  EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::WaitForBrother)));
  // Nobody but the player leaves through it.
  const Entity other = at(0, 0).add(Teleportable{});
  const Entity e = contact<JumpToPortal>(other, exit);
  // On level 1 the player would leave without any brother, so a refusal here can only be due to
  // who touched the portal.
  set_level(1);
  run<StartTeleportSystem>();
  EXPECT_FALSE(e.has<NextLevel>());
}

TEST_F(Teleports, FinalPortalWithoutThePlayersPositionWaits) {
  // Level 4 asks for the brother's distance, which cannot be measured without the player's
  // position; that counts as waiting, with its one screen, and not as an error.
  set_level(4);
  player.remove<PhysicsPositionComponent>();
  const Entity e = contact<JumpToPortal>(player, world.new_entity().add(FinalPortal{}));
  int64_t mark = 0;
  run<StartTeleportSystem>();
  EXPECT_FALSE(e.has<NextLevel>());
  EXPECT_EQ(screens_since(mark), 1);
}

TEST_F(Teleports, APortalWithoutItsTargetIsAnError) {
  // The touched entity has neither Teleport nor FinalPortal. The message ends with the entity, so
  // only its start is compared.
  contact<JumpToPortal>(player, world.new_entity());
  EXPECT_THAT(error_of([&] { run<StartTeleportSystem>(); }), testing::StartsWith("Teleport not present on entity "));
}

}  // namespace
