// HP bar geometry and the damage flash.
#include "render/hud.h"
#include "render/render_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Full health spans 178 units from x = 16, so each point adds 1.78: health 50 gives u = 89 and x =
// 16 + 89 = 105. Nothing is clamped, which is why 150 runs past the full bar to 283 and -50 goes
// left of the start to -73.
TEST(HPBarFill, WidthIsProportionalToHealthWithTextureCutAtTheSameWidth) {
  const struct {
    float hp, x, u;
  } cases[] = {{100, 194, 178}, {50, 105, 89}, {0, 16, 0}, {150, 283, 267}, {-50, -73, -89}};
  for (const auto& c : cases) {
    const HPBarFill f = hp_bar_fill(c.hp);
    EXPECT_FLOAT_EQ(f.x, c.x) << c.hp;
    EXPECT_FLOAT_EQ(f.u, c.u) << c.hp;
  }
}

// Each triangle lists x, y, u, v for three corners. The two share the diagonal from (16, 14) to
// (105, 34) and together fill the rectangle whose right edge is the fill's x for health 50.
TEST_F(RenderTest, HPBarDrawsFramePicturesThenTwoFillTrianglesAndReturnsToLayerOne) {
  world.new_entity().add(ShowHealth{}).add(Health{50});
  world.new_entity().add(Health{80});  // not shown: no ShowHealth
  group<ShowHPBarSystem>().execute();
  const Strings expected = {
      "SetLayer 100",
      "Sprite 9 4294967295 126 38 1 1 0",
      "Sprite 10 4294967295 105 24 1 1 0",
      "SetLayer 101",
      "TexturedTriangle 11 16 14 0 0 16 34 0 20 105 34 89 20",
      "TexturedTriangle 11 16 14 0 0 105 14 89 0 105 34 89 20",
      "SetLayer 1",
  };
  EXPECT_EQ(drawn(), expected);
}

TEST_F(RenderTest, HPBarAtFullAndBelowZeroHealth) {
  Entity player = world.new_entity();
  player.add(ShowHealth{}).add(Health{100});
  auto& g = group<ShowHPBarSystem>();
  g.execute();
  player.set(Health{-5});
  g.execute();
  // Each frame yields two triangles, so indices 1 and 3 are the second triangle of the first and
  // of the second frame. For health -5 the edge is 16 - 8.9 = 7.1.
  const Strings triangles = drawn({"TexturedTriangle"});
  ASSERT_EQ(triangles.size(), 4u);
  EXPECT_EQ(triangles[1], "TexturedTriangle 11 16 14 0 0 194 14 178 0 194 34 178 20");
  // Passed on as they are: the fill turns over to the left of its start.
  EXPECT_EQ(triangles[3], "TexturedTriangle 11 16 14 0 0 7.1 14 -8.9 0 7.1 34 -8.9 20");
}

class DamageFlashTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    player = world.new_entity();
    player.add(RenderColor{0xFFFFFFFFu}).add(Health{100}).add(DamagedTimer{0});
    auto g = std::make_unique<ECS::Systems>(world);
    g->add_new<ShowDamageSystem>();
    // Clears the hit once ShowDamageSystem has read it, so a Damage entry counts for one frame
    // only; otherwise the timer would be restarted in every frame.
    g->add_new<ECS::RemoveAllOf>(ECS::type_id<Damage>);
    g->init();
    frame_group = std::move(g);
  }
  // One frame; `hit` gives the player a Damage entry first. Returns (colour, timer).
  std::pair<uint32_t, int32_t> frame(bool hit) {
    if (hit) player.add(Damage{5});
    frame_group->execute();
    return {player.get<RenderColor>().color, player.get<DamagedTimer>().ticks};
  }
  Entity player;
  std::unique_ptr<ECS::Systems> frame_group;
};

// The hit's own frame still shows white while the timer is set to 10. The next ten frames count
// from 9 down to 0 under the tint, and the eleventh brings white back, with the timer staying at
// 0.
TEST_F(DamageFlashTest, OneHitShowsUntintedThenTintForTheShowTimeThenUntinted) {
  const uint32_t white = 0xFFFFFFFFu, tint = 0xFF0000FFu;
  std::vector<std::pair<uint32_t, int32_t>> seen;
  seen.push_back(frame(true));
  for (int i = 0; i < 11; ++i) seen.push_back(frame(false));
  std::vector<std::pair<uint32_t, int32_t>> expected = {{white, 10}};
  for (int t = 9; t >= 0; --t) expected.push_back({tint, t});
  expected.push_back({white, 0});
  EXPECT_EQ(seen, expected);
}

TEST_F(DamageFlashTest, HitWhileTintedRestartsTheTimerAndKeepsTheTint) {
  frame(true);
  for (int i = 0; i < 6; ++i) frame(false);
  // Ten less the six frames without a hit.
  ASSERT_EQ(player.get<DamagedTimer>().ticks, 4);
  EXPECT_EQ(frame(true), (std::pair<uint32_t, int32_t>{0xFF0000FFu, 10}));
  // Damage every frame keeps the tint on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true), (std::pair<uint32_t, int32_t>{0xFF0000FFu, 10}));
}

// The timer stands at 9 when the teleport begins. From then on neither the hit nor the passing
// frames move it, and the colour 0 set for the teleport is not replaced by the tint.
TEST_F(DamageFlashTest, TeleportingEntityIsLeftAlone) {
  frame(true);
  frame(false);
  player.add(IsTeleporting{}).set(RenderColor{0});
  frame(true);
  frame(false);
  EXPECT_EQ(player.get<RenderColor>().color, 0u);
  EXPECT_EQ(player.get<DamagedTimer>().ticks, 9);
}

}  // namespace
