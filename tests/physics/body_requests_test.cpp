/*
 * Checks how request components on entities become calls to the headless physics engine, and what
 * each frame leaves in the world. A test puts requests on an entity, runs a frame and compares the
 * recorded calls in order. Seen together, the tests fix the order within a frame: bodies are
 * added, then removed, then positions are read, and only then are position requests carried out.
 * The call log is shared with the engine and emptied by taking it, so a test that first needs a
 * finished body runs a frame and drops its calls before the frame it examines.
 */
#include "physics/body_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/materials.h"
#include "physics_fixture.h"
#include "support/error_of.h"

namespace physics_test {
namespace {

using qv::headless::Call;
using ::testing::ElementsAre;

class BodyRequestsTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    config.gravity = 0;  // bodies stay where they are put
    config.air_friction = 0;
    start();
    // Starting declares settings and materials to the engine. Those calls are dropped here so that
    // the first frame a test looks at holds only what its requests caused.
    qv::headless::take_calls();
  }
  // The engine calls of one frame, without the frame step and the contact polling.
  std::vector<Call> frame_calls() {
    frame();
    std::vector<Call> out;
    // The log is taken whole, so calls left over from an earlier frame would be counted as this
    // one's. Tests that run frame() themselves therefore empty the log before coming here.
    for (const Call& c : qv::headless::take_calls())
      if (!c.is("EngineProcess") && !c.is("GetCollisions")) out.push_back(c);
    return out;
  }
};

TEST_F(BodyRequestsTest, AddCreatesPlacesAndRecordsTheBody) {
  const Entity e = world.new_entity();
  e.add(PhysicsBodyAddRequest{material::floor, 10, 20});
  const auto calls = frame_calls();
  // There is one BodyCoords only, the placing: this entity has no PhysicsPositionComponent, so no
  // position read follows.
  ASSERT_THAT(names(calls), ElementsAre("BodyCreate", "BodyCoords"));
  EXPECT_EQ(calls[0].i(0), material::floor);
  // The engine body carries the entity's id as its second integer, which ties it back to its
  // owner.
  EXPECT_EQ(calls[0].i(1), static_cast<int64_t>(e.id));
  const PhysicsBodyComponent b = e.get<PhysicsBodyComponent>();
  EXPECT_EQ(b.material, material::floor);
  EXPECT_EQ(calls[1].i(0), b.body);
  EXPECT_EQ(calls[1].i(1), 1);
  // The order is x, y, vx, vy and two further values. The request gives only the first two, so a
  // new body starts at rest.
  const double placed[6] = {10, 20, 0, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[1].f(k), placed[k]) << k;
  EXPECT_EQ(world.count<PhysicsBodyAddRequest>(), 0);
  // Carried out once: the next frame makes no body.
  EXPECT_TRUE(only(frame_calls(), "BodyCreate").empty());
}

TEST_F(BodyRequestsTest, AddOnAnEntityWithABodyReplacesIt) {
  const Entity e = with_body(material::loot, 0, 0);
  frame();
  // The handle has to be kept now, since the replacement overwrites the component that holds it.
  const int32_t old_body = body_of(e);
  qv::headless::take_calls();
  e.add(PhysicsBodyAddRequest{material::player, 5, 5});
  const auto calls = frame_calls();
  // The old body is freed before the new one is made. The first BodyCoords places the new body at
  // 5, 5 and the second reads it.
  ASSERT_THAT(names(calls), ElementsAre("BodyFree", "BodyCreate", "BodyCoords", "BodyCoords"));
  EXPECT_EQ(calls[0].i(0), old_body);
  const PhysicsBodyComponent b = e.get<PhysicsBodyComponent>();
  EXPECT_NE(b.body, old_body);
  EXPECT_EQ(b.material, material::player);
  // The position read that follows goes to the new body.
  EXPECT_EQ(calls[3].i(0), b.body);
  EXPECT_EQ(calls[3].i(1), 0);
}

TEST_F(BodyRequestsTest, RemoveFreesAndDestroysOrKeepsTheEntity) {
  struct Case {
    bool has_body;
    bool destroy;
    size_t frees;
    bool entity_lives;
  };
  // The third case asks for destruction without a body: nothing is freed and the entity stays, so
  // the destroy flag takes effect only together with a body. The request itself is used up in all
  // three.
  for (const Case& c : {Case{true, true, 1, false}, Case{true, false, 1, true}, Case{false, true, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << "body " << c.has_body << " destroy " << c.destroy);
    // The entity without a body still gets a position component, because its presence is how the
    // test later tells a living entity from a destroyed one.
    const Entity e = c.has_body ? with_body(material::loot, 0, 0) : world.new_entity().add(PhysicsPositionComponent{});
    frame();
    const std::optional<PhysicsBodyComponent> body = e.get_if<PhysicsBodyComponent>();
    qv::headless::take_calls();
    // The body lies at 0, so a read in the coming frame would overwrite the 7. Finding 7
    // afterwards proves that the removal came before the read.
    e.set(PhysicsPositionComponent{0, 7, 8, 0, 0, 0, 0});
    e.add(PhysicsBodyRemoveRequest{c.destroy});
    const auto frees = only(frame_calls(), "BodyFree");
    ASSERT_EQ(frees.size(), c.frees);
    if (body) {
      EXPECT_EQ(frees[0].i(0), body->body);
    }
    EXPECT_FALSE(e.has<PhysicsBodyComponent>());
    EXPECT_FALSE(e.has<PhysicsBodyRemoveRequest>());
    EXPECT_EQ(e.has<PhysicsPositionComponent>(), c.entity_lives);
    // A kept position is no longer read: it holds its last values.
    if (c.entity_lives) {
      EXPECT_EQ(e.get<PhysicsPositionComponent>().x, 7);
    }
  }
}

TEST_F(BodyRequestsTest, AddAndRemoveInOneFrameLeaveNothing) {
  const Entity e = with_body(material::loot, 1, 2);
  e.add(PhysicsBodyRemoveRequest{true});
  const auto calls = frame_calls();
  // No frame ran after with_body, so its add request is still waiting and meets the removal in the
  // same frame. The body is made, placed and freed at once; the single BodyCoords is the placing,
  // as no body is left to read.
  ASSERT_THAT(names(calls), ElementsAre("BodyCreate", "BodyCoords", "BodyFree"));
  EXPECT_FALSE(e.has<PhysicsPositionComponent>());
  EXPECT_FALSE(e.has<PhysicsBodyComponent>());
}

TEST_F(BodyRequestsTest, PositionReadComesBeforeTheRequestOfTheSameFrame) {
  const Entity e = with_body(material::loot, 0, 0);
  // Mode 1 sets position and velocity outright.
  e.add(PhysicsPositionRequest{1, 100, 50, 3, 4, 0, 0, {}});
  frame();
  // The set request is read back one frame later.
  EXPECT_EQ(e.get<PhysicsPositionComponent>().x, 0);
  qv::headless::take_calls();
  // Mode 3 adds to the current values: vx goes from 3 to 13, which shows only in the read of the
  // next frame.
  e.add(PhysicsPositionRequest{3, 0, 0, 10, 20, 0, 0, {}});
  const auto calls = frame_calls();
  ASSERT_THAT(names(calls), ElementsAre("BodyCoords", "BodyCoords"));
  EXPECT_EQ(calls[0].i(1), 0);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[0].f(k), 0) << "a read passes zeros, value " << k;
  EXPECT_EQ(calls[1].i(1), 3);
  EXPECT_EQ(calls[1].f(2), 10);
  EXPECT_EQ(calls[1].f(3), 20);
  const PhysicsPositionComponent p = e.get<PhysicsPositionComponent>();
  EXPECT_EQ(p.mode, 0);
  EXPECT_DOUBLE_EQ(p.x, 100 + 3.0 / 60);  // one step of the velocity set in the frame before
  EXPECT_DOUBLE_EQ(p.vx, 3);              // the velocity before this frame's change
  EXPECT_DOUBLE_EQ(p.vy, 4);
  frame();
  EXPECT_DOUBLE_EQ(e.get<PhysicsPositionComponent>().vx, 13);
}

TEST_F(BodyRequestsTest, ReadingModesAreRefusedInRequests) {
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    // This entity has no position component, so no read can add a BodyCoords call and blur the
    // check below.
    const Entity e = world.new_entity().add(PhysicsBodyAddRequest{material::loot, 0, 0});
    // The body must exist before the bad request is made, since a request without a body is
    // dropped silently instead of refused.
    frame();
    qv::headless::take_calls();
    e.add(PhysicsPositionRequest{mode, 1, 1, 1, 1, 0, 0, {}});
    EXPECT_EQ(error_of([&] { physic->execute(); }), "incorrect request");
    EXPECT_TRUE(only(qv::headless::take_calls(), "BodyCoords").empty());
    // Takes the entity away with whatever it still holds, so that the second mode starts without
    // leftovers from the first.
    e.destroy();
  }
}

TEST_F(BodyRequestsTest, RequestsWithoutABodyAreDropped) {
  const Entity e = world.new_entity();
  e.add(PhysicsPositionRequest{1, 1, 1, 0, 0, 0, 0, {}});
  e.add(PhysicsApplyForceRequest{1, 1, 0, 0, 0});
  e.add(PhysicsApplyControlRequest{1, 2, 3, 4});
  e.add(PhysicsAddBoxShapeRequest{0, 0, 1, 1});
  EXPECT_TRUE(frame_calls().empty());
  // Dropped means removed as well: a request left waiting would act later, once the entity got a
  // body.
  EXPECT_EQ(world.count<PhysicsPositionRequest>() + world.count<PhysicsApplyForceRequest>() +
                world.count<PhysicsApplyControlRequest>() + world.count<PhysicsAddBoxShapeRequest>(),
            0);
}

TEST_F(BodyRequestsTest, EveryForceRequestIsOneCallInPoolOrder) {
  const Entity a = with_body(material::loot, 0, 0);
  const Entity b = with_body(material::loot, 100, 0);
  frame();
  qv::headless::take_calls();
  a.add(PhysicsApplyForceRequest{1, 0, 0, 0, 0});
  b.add(PhysicsApplyForceRequest{2, 0, 0, 0, 0});
  // One entity may hold several force requests. They are neither merged nor grouped by entity, so
  // the expected order is a, b, a, as they were added.
  a.add(PhysicsApplyForceRequest{3, 0, 0, 0, 0});
  const auto forces = only(frame_calls(), "BodyApplyForce");
  ASSERT_EQ(forces.size(), 3u);
  const int32_t ha = body_of(a), hb = body_of(b);
  EXPECT_EQ(forces[0].i(0), ha);
  EXPECT_EQ(forces[0].f(0), 1);
  EXPECT_EQ(forces[1].i(0), hb);
  EXPECT_EQ(forces[1].f(0), 2);
  EXPECT_EQ(forces[2].i(0), ha);
  EXPECT_EQ(forces[2].f(0), 3);
  EXPECT_EQ(forces[2].n_floats, 5);
}

TEST_F(BodyRequestsTest, RemovalDropsTheForceAndThePositionRead) {
  const Entity e = with_body(material::loot, 0, 0);
  frame();
  qv::headless::take_calls();
  e.add(PhysicsBodyRemoveRequest{false});
  e.add(PhysicsApplyForceRequest{1, 1, 0, 0, 0});
  // The entity lives on with its position component, yet neither a read nor the force reaches the
  // engine, because the body is already gone when they are handled.
  EXPECT_THAT(names(frame_calls()), ElementsAre("BodyFree"));
}

TEST_F(BodyRequestsTest, StandingControlThenTheOneFrameRequest) {
  const Entity e = world.new_entity().add(PhysicsBodyAddRequest{material::loot, 0, 0});
  e.add(PhysicsApplyControl{1, 2, 3, 4});
  e.add(PhysicsApplyControlRequest{5, 6, 7, 8});
  // Body and controls are requested in the same frame, and both controls arrive, so the body is
  // made before controls are applied. The standing one goes first.
  auto controls = only(frame_calls(), "BodyApplyControl");
  ASSERT_EQ(controls.size(), 2u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(controls[0].f(k), 1 + k);
    EXPECT_EQ(controls[1].f(k), 5 + k);
  }
  // The standing control goes on every frame.
  EXPECT_EQ(only(frame_calls(), "BodyApplyControl").size(), 1u);
}

}  // namespace
}  // namespace physics_test
