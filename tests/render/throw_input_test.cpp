// Mouse input for throwing: the target, the flower and hook requests, and the rope cancel.
#include "game/globals.h"
#include "gameplay/throw_input.h"
#include "render/render_fixture.h"
#include "support/error_of.h"

namespace {

// The target is the player plus the cursor minus half the screen: 1000 + 600 - 400 = 1200 and 500
// + 100 - 300 = 300. The 1 x 1 screen shows that the half is not cut to a whole number, as 5 +
// 0.25 - 0.5 = 4.75.
TEST(ThrowTarget, PlayerMovedByTheCursorsOffsetFromTheScreenCentre) {
  const struct {
    RenderPosition player;
    float mx, my;
    int32_t w, h;
    float tx, ty;
  } cases[] = {
      {{1000, 500}, 600, 100, 800, 600, 1200, 300},
      {{0, 0}, 400, 300, 800, 600, 0, 0},
      {{-10.5f, 20}, 0, 0, 1280, 720, -650.5f, -340},
      {{5, 5}, 0.25f, 720, 1, 1, 4.75f, 724.5f},
  };
  for (const auto& c : cases) {
    const ThrowTarget t = throw_target(c.player, c.mx, c.my, c.w, c.h);
    EXPECT_EQ(t.x, c.tx);
    EXPECT_EQ(t.y, c.ty);
  }
}

// The engine's screen is 1280 x 720: its centre is (640, 360).
class ThrowInputTest : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    world.register_remover(ECS::type_id<ShouldThrow>);
    world.register_remover(ECS::type_id<PhysicsBodyRemoveRequest>);
    player = world.new_entity();
    player.add(RenderPosition{1000, 500}).add(PhysicsPositionComponent{.x = 1000, .y = 500});
    player_list().push_back(player);
    inventory(Inventory{.flowers = 3, .rope = 10});
  }
  void inventory(Inventory inv) { world.new_entity().set(inv); }
  Inventory inv() const { return world.get_singleton<Inventory>(); }
  // The next engine frame with this input.
  void input(const std::string& script_for_the_frame) {
    // Script lines begin with the number of the frame they apply to, so each line given is
    // prefixed with the coming frame, which EngineProcess then runs. An empty text makes a frame
    // without a click.
    const int64_t next = qv::headless::frame() + 1;
    std::string script;
    std::istringstream lines(script_for_the_frame);
    for (std::string line; std::getline(lines, line);) script += std::to_string(next) + " " + line + "\n";
    qv::headless::set_script(script);
    EngineProcess();
  }
  void click(const char* button, float x = 900, float y = 200) {
    input("cursor " + std::to_string(x) + " " + std::to_string(y) + "\nclick " + button);
  }
  template <class S>
  void run() {
    // A new system for each run and no init, so nothing is carried in the system object from one
    // run to the next.
    S(world).execute();
  }
  // `with_body` decides how the rope can be taken away: without a body the entity is destroyed at
  // once, with one it gets a request to remove the body.
  Entity rope_at(double tiles_away, bool with_body = false) {
    Entity r = world.new_entity();
    r.add(RopeUser{}).add(PhysicsPositionComponent{.x = 1000 + tiles_away * 64, .y = 500});
    if (with_body) r.add(PhysicsBodyComponent{.material = 3, .body = 1});
    return r;
  }
  Entity player;
};

TEST_F(ThrowInputTest, LeftClickSpendsAFlowerAndAimsAtTheCursor) {
  click("left");
  run<FlowerThrowingSystem>();
  EXPECT_EQ(inv().flowers, 2);
  const ShouldThrow t = player.get<ShouldThrow>();
  // 1000 + 900 - 640 = 1260, and 500 + 200 - 360 = 340 for y.
  EXPECT_EQ(t.target_x, 1260.0);
  EXPECT_EQ(t.target_y, 340.0);
  EXPECT_EQ(t.delay, 30);
  EXPECT_EQ(t.material, 7);
  EXPECT_EQ(t.speed, 500.0);
}

TEST_F(ThrowInputTest, NoFlowerThrowWithoutClickFlowerOrReadyPlayer) {
  const struct {
    const char* name;
    std::function<void(ThrowInputTest&)> arrange;
  } cases[] = {
      {"no click", [](ThrowInputTest& t) { t.input("cursor 900 200"); }},
      {"right click", [](ThrowInputTest& t) { t.click("right"); }},
      {"no flowers", [](ThrowInputTest& t) { t.inventory(Inventory{.flowers = 0}), t.click("left"); }},
      {"reloading", [](ThrowInputTest& t) { t.player.add(ThrowDelay{5}), t.click("left"); }},
      {"no player", [](ThrowInputTest& t) { player_list().clear(), t.click("left"); }},
      // The cursor on the player gives no direction to throw in.
      {"cursor on the player", [](ThrowInputTest& t) { t.click("left", 640, 360); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a full inventory, a ready player and a filled player list, since the
    // case before may have changed any of them.
    inventory(Inventory{.flowers = 3, .rope = 10});
    player.remove_if_present<ThrowDelay>();
    player_list() = {player};
    // The comma runs the arrangement first and reads the flowers after it, so the case that sets
    // them to 0 is compared with 0 and not with 3.
    const int32_t flowers_before = (c.arrange(*this), inv().flowers);
    run<FlowerThrowingSystem>();
    EXPECT_EQ(inv().flowers, flowers_before);
    EXPECT_EQ(world.count<ShouldThrow>(), 0);
  }
}

// No system here consumes the hook request, so it still waits on the player when the left click
// comes. Material 3 marks the hook and 7 the flower, so the last check shows that the request was
// not overwritten.
TEST_F(ThrowInputTest, LeftClickWhileAHookRequestWaitsKeepsTheRequestAndTheFlower) {
  click("right");
  run<RopeThrowingSystem>();
  ASSERT_EQ(player.get<ShouldThrow>().material, 3);
  click("left");
  run<FlowerThrowingSystem>();
  EXPECT_EQ(inv().flowers, 3);
  EXPECT_EQ(world.count<ShouldThrow>(), 1);
  EXPECT_EQ(player.get<ShouldThrow>().material, 3);
}

TEST_F(ThrowInputTest, RightClickRequestsAHookWithoutSpendingRope) {
  click("right", 640, 100);
  run<RopeThrowingSystem>();
  const ShouldThrow t = player.get<ShouldThrow>();
  EXPECT_EQ(t.target_x, 1000.0);
  // 500 + 100 - 360 = 240; x stays at the player's 1000 because the cursor is on the centre
  // column.
  EXPECT_EQ(t.target_y, 240.0);
  EXPECT_EQ(t.delay, 30);
  EXPECT_EQ(t.material, 3);
  EXPECT_EQ(t.speed, 900.0);
  EXPECT_EQ(inv().rope, 10);
}

// Each obstacle is lifted before the next is set up, so that just one stands in the way at a time:
// no rope owned, a rope already out, a throw delay, and last a cursor on the player, which gives
// no direction.
TEST_F(ThrowInputTest, NoHookWithoutRopeWhileARopeIsOutOrWhileReloading) {
  inventory(Inventory{.rope = 0});
  click("right");
  run<RopeThrowingSystem>();
  EXPECT_EQ(world.count<ShouldThrow>(), 0);

  inventory(Inventory{.rope = 10});
  Entity hook = rope_at(2);
  click("right");
  run<RopeThrowingSystem>();
  EXPECT_EQ(world.count<ShouldThrow>(), 0);

  hook.destroy();
  player.add(ThrowDelay{1});
  click("right");
  run<RopeThrowingSystem>();
  EXPECT_EQ(world.count<ShouldThrow>(), 0);

  player.remove<ThrowDelay>();
  click("right", 640, 360);
  run<RopeThrowingSystem>();
  EXPECT_EQ(world.count<ShouldThrow>(), 0);
}

// A right click takes the rope back and pays it in whole tiles; a rope out farther
// than the rope owned is taken back by itself, one out as far stays.
TEST_F(ThrowInputTest, RopeIsTakenBackOnARightClickOrWhenOutFartherThanOwned) {
  struct Case {
    const char* what;
    int32_t owned;
    double tiles_out;
    bool right_click;
    int32_t rope_after;
    bool stays;
  };
  // 3.9 tiles out cost 3, leaving 10 - 3 = 7. Five out with 4 owned leaves 0 and not -1. 4.5 tiles
  // count as 4, which is not more than the 4 owned, so that rope stays and costs nothing.
  const Case cases[] = {
      {"right click", 10, 3.9, true, 7, false},
      {"farther than owned", 4, 5, false, 0, false},
      {"as far as owned", 4, 4.5, false, 4, true},
  };
  for (const Case& c : cases) {
    inventory(Inventory{.rope = c.owned});
    Entity rope = rope_at(c.tiles_out);
    if (c.right_click)
      click("right");
    else
      input("");
    run<CancelRopeSystem>();
    EXPECT_EQ(inv().rope, c.rope_after) << c.what;
    EXPECT_EQ(rope.has<RopeUser>(), c.stays) << c.what;  // no body: destroyed at once
    EXPECT_EQ(world.count<RopeUser>(), c.stays ? 1 : 0) << c.what;
    // A rope that stays out would be counted in a following case.
    if (c.stays) rope.destroy();
  }
}

// The rope is paid for at once, 10 - 2 = 8, but the entity outlives the run. It carries a request
// whose destroy_entity flag asks for the entity to go along with the body.
TEST_F(ThrowInputTest, FlyingHookIsRemovedThroughItsBody) {
  Entity hook = rope_at(2, true);
  click("right");
  run<CancelRopeSystem>();
  EXPECT_EQ(inv().rope, 8);
  ASSERT_TRUE(hook.has<PhysicsBodyRemoveRequest>());
  EXPECT_TRUE(hook.get<PhysicsBodyRemoveRequest>().destroy_entity);
}

// Without the player's position there is no distance to charge for, so the rope goes even without
// a click and the inventory keeps its 10.
TEST_F(ThrowInputTest, PlayerWithoutPositionLosesTheRopeForFree) {
  player.remove<PhysicsPositionComponent>();
  rope_at(3);
  input("");
  run<CancelRopeSystem>();
  EXPECT_EQ(inv().rope, 10);
  EXPECT_EQ(world.count<RopeUser>(), 0);
}

// A second world is used because the fixture's own already holds an inventory. The player list is
// global and has to name the player of this world.
TEST_F(ThrowInputTest, CancelWithoutInventoryNamesTheRopeEntity) {
  GameWorld bare;
  bare.register_remover(ECS::type_id<PhysicsBodyRemoveRequest>);
  Entity p = bare.new_entity();
  p.add(PhysicsPositionComponent{.x = 1, .y = 1});
  player_list() = {p};
  Entity rope = bare.new_entity();
  rope.add(RopeUser{}).add(PhysicsPositionComponent{.x = 300, .y = 1});
  input("");
  EXPECT_EQ(error_of([&] { CancelRopeSystem(bare).execute(); }), "Inventory not present on entity " + rope.inspect());
}

}  // namespace
