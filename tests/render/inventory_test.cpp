// Inventory display: icons, counts and the rope left.
#include "game/globals.h"
#include "render/inventory_display.h"
#include "render/render_fixture.h"
#include "support/error_of.h"

namespace {

using Strings = std::vector<std::string>;

// The player needs both a physics position and a place in player_list, because the rope that is
// out is measured from the player to the rope entity.
class InventoryTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    player = world.new_entity();
    player.add(PhysicsPositionComponent{.x = 100, .y = 100});
    player_list().push_back(player);
  }
  ECS::Systems& display() {
    // Built at the first call only. Building runs init, which creates an inventory, so tests call
    // display() before set_inventory() to have their own values put in after it.
    if (!g) g = &group<ShowInventory>();
    return *g;
  }
  void set_inventory(Inventory inv) { world.new_entity().set(inv); }
  // A rope entity `tiles_away` tile widths (64 px) to the right of the player.
  Entity rope_at(double tiles_away) {
    Entity r = world.new_entity();
    r.add(RopeUser{}).add(PhysicsPositionComponent{.x = 100 + tiles_away * 64, .y = 100});
    return r;
  }
  std::string rope_text() {
    qv::headless::take_calls();
    display().execute();
    const Strings texts = drawn({"DrawText"});
    // The rope is the only line drawn with DrawText, as the counts use DrawTextBoxed. Any other
    // number of lines gives an empty string, which matches no expected text.
    return texts.size() == 1 ? texts[0] : "";
  }
  std::string expected_rope_text(const std::string& text) const {
    return "DrawText " + std::to_string(inventory_font) + " 82 108 '" + text + "'";
  }
  Entity player;
  ECS::Systems* g = nullptr;
};

TEST_F(InventoryTest, StartOfGameLayout) {
  display().execute();  // init made the inventory: one statuette
  const std::string f = std::to_string(inventory_font);
  const Strings expected = {
      "SetLayer 100",
      "Sprite 2 4294967295 73 64 1 1 0",
      "DrawTextBoxed " + f + " 3 2 0 50 60 30 '1'",
      "Sprite 7 4294967295 158 64 1 1 0",
      "DrawTextBoxed " + f + " 3 2 80 50 60 30 '0'",
      "Sprite 18 4294967295 238 64 1 1 0",
      "DrawTextBoxed " + f + " 3 2 160 50 60 30 '0'",
      "Sprite 16 4294967295 73 108 1 1 0",
      "DrawText " + f + " 82 108 '0м.'",
  };
  EXPECT_EQ(drawn(), expected);
}

TEST_F(InventoryTest, CountsAndCompass) {
  display();
  set_inventory(Inventory{.statues = 3, .skulls = 2, .flowers = 11, .compass = true, .rope = 0});
  display().execute();
  const Strings boxed = drawn({"DrawTextBoxed", "Sprite"});
  // Four sprites and three boxed counts, alternating, so the counts sit at the odd indices in the
  // order statues, flowers, skulls.
  ASSERT_EQ(boxed.size(), 7u);  // the compass adds nothing here
  EXPECT_NE(boxed[1].find("'3'"), std::string::npos);
  EXPECT_NE(boxed[3].find("'11'"), std::string::npos);
  EXPECT_NE(boxed[5].find("'2'"), std::string::npos);
}

TEST_F(InventoryTest, RopeLeftIsOwnedRopeLessTheRopeOut) {
  display();
  set_inventory(Inventory{.statues = 1, .rope = 12});
  EXPECT_EQ(rope_text(), expected_rope_text("12м."));
  // Only whole tiles count as rope out: 5.2 tiles take 5 from 12 and leave 7.
  Entity hook = rope_at(5.2);
  EXPECT_EQ(rope_text(), expected_rope_text("7м."));
  // The first rope must go, or two would be out when the next is measured.
  hook.destroy();
  set_inventory(Inventory{.rope = 4});
  rope_at(5.0);
  // 4 owned less 5 out is shown as -1, without a stop at zero.
  EXPECT_EQ(rope_text(), expected_rope_text("-1м."));
}

TEST_F(InventoryTest, Failures) {
  // No init here, so there is no inventory to show. After init below, the same call gets as far as
  // the font lookup.
  ShowInventory s(world);
  EXPECT_EQ(error_of([&] { s.execute(); }), "Inventory was not created");
  s.init();
  font_table().clear();
  EXPECT_EQ(error_of([&] { s.execute(); }), "Missing hash key: Inventory");
}

TEST(RopeLabel, NumberThenMetresWithoutSpace) {
  EXPECT_EQ(rope_label(0), "0м.");
  EXPECT_EQ(rope_label(-3), "-3м.");
  EXPECT_EQ(rope_label(25), "25м.");
}

}  // namespace
