/*
 * Checks which engine calls the shape requests turn into, and in what order. Each test puts body
 * and shape requests on entities, runs a single frame through shape_calls() and compares the
 * recorded calls with the expected ones. Body handles exist only after that frame, so they are
 * read afterwards.
 */
#include "physics/shape_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/materials.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using qv::headless::Call;
using ::testing::ElementsAre;

class ShapeRequestsTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    start();
    // Throws away what start() recorded, so that the next take_calls() holds the frame's calls
    // alone.
    qv::headless::take_calls();
  }
  std::vector<Call> shape_calls() {
    frame();
    std::vector<Call> out;
    // Keeps body creation, the BodyAddShape calls and, through the first letter P, the polygon
    // calls; the rest of the frame's calls are dropped.
    for (const Call& c : qv::headless::take_calls())
      if (c.fn[0] == 'P' || std::string_view(c.fn).starts_with("BodyAddShape") || c.is("BodyCreate"))
        out.push_back(c);
    return out;
  }
  static std::shared_ptr<std::vector<PolyPoint>> points(std::vector<PolyPoint> p) {
    return std::make_shared<std::vector<PolyPoint>>(std::move(p));
  }
};

TEST_F(ShapeRequestsTest, ShapesGoToABodyMadeInTheSameRunKindByKind) {
  const Entity a = world.new_entity().add(PhysicsBodyAddRequest{material::floor, 0, 0});
  const Entity b = world.new_entity().add(PhysicsBodyAddRequest{material::floor, 0, 0});
  // Requested out of order: the run adds circles of all entities, then boxes, lines, polygons.
  a.add(PhysicsAddPolyShapeRequest{points({{0, 0}, {10, 0}, {0, 10}})});
  b.add(PhysicsAddBoxShapeRequest{1, 2, 3, 4});
  a.add(PhysicsAddLineShapeRequest{5, 6, 7, 8});
  a.add(PhysicsAddBoxShapeRequest{9, 10, 11, 12});
  b.add(PhysicsAddCircleShapeRequest{1, 2, 3});
  const auto calls = shape_calls();
  ASSERT_THAT(names(calls),
              ElementsAre("BodyCreate", "BodyCreate", "BodyAddShapeCircle", "BodyAddShapeBox", "BodyAddShapeBox",
                          "BodyAddShapeLine", "PolygonCreate", "PolygonAddPoint", "PolygonAddPoint",
                          "PolygonAddPoint", "BodyAddShapePoly"));
  const int32_t ha = body_of(a), hb = body_of(b);
  // Compares the handle in integer argument 0 and then all the float arguments. The handle is a
  // body for shapes and a polygon for PolygonAddPoint.
  auto expect = [&](size_t k, int32_t body, std::vector<double> values) {
    SCOPED_TRACE(k);
    EXPECT_EQ(calls[k].i(0), body);
    ASSERT_EQ(calls[k].n_floats, static_cast<int>(values.size()));
    for (size_t v = 0; v < values.size(); ++v) EXPECT_EQ(calls[k].f(static_cast<int>(v)), values[v]);
  };
  expect(2, hb, {1, 2, 3});
  // b asked for its box before a did, so b's comes first although a is the older entity.
  expect(3, hb, {1, 2, 3, 4});  // box entries in pool order
  expect(4, ha, {9, 10, 11, 12});
  expect(5, ha, {5, 6, 7, 8});
  // PolygonCreate receives the number of points, here 3.
  EXPECT_EQ(calls[6].i(0), 3);
  // The handle is taken from the call that attaches the polygon, which proves that the points went
  // into that same polygon.
  const int64_t polygon = calls[10].i(1);
  EXPECT_EQ(calls[10].i(0), ha);
  expect(7, static_cast<int32_t>(polygon), {0, 0});
  expect(8, static_cast<int32_t>(polygon), {10, 0});
  expect(9, static_cast<int32_t>(polygon), {0, 10});
  // Requests are used up by the run; one left over would add its shape again in the next frame.
  EXPECT_EQ(world.count<PhysicsAddBoxShapeRequest>(), 0);
}

TEST_F(ShapeRequestsTest, EmptyPolygonIsStillAdded) {
  const Entity e = world.new_entity().add(PhysicsBodyAddRequest{material::floor, 0, 0});
  e.add(PhysicsAddPolyShapeRequest{points({})});
  // A null list counts as no points. It is the second polygon request on the same entity, and both
  // must be carried out.
  e.add(PhysicsAddPolyShapeRequest{nullptr});
  const auto calls = shape_calls();
  ASSERT_THAT(names(calls), ElementsAre("BodyCreate", "PolygonCreate", "BodyAddShapePoly", "PolygonCreate",
                                        "BodyAddShapePoly"));
  EXPECT_EQ(calls[1].i(0), 0);
  EXPECT_EQ(calls[3].i(0), 0);
}

}  // namespace
}  // namespace physics_test
