// A generated level rejected by its validity rules is left without a player until
// the restart of the next pass. The frames run meanwhile, and every input that acts
// on the player must then do nothing, whether the player list is empty or still
// names the previous level's player, already destroyed.
#include "level_build/level_build.h"
#include "level_build/level_entities.h"
#include "support/scene_fixture.h"

namespace {

class RejectedLevel : public Scene {
 protected:
  // The game on a room, then a rebuild whose portal next to the start rejects it.
  // With `stale`, the list names the previous player again afterwards.
  void reject_rebuild(bool stale) {
    qv::headless::reset();
    start("hall");
    frames(2);
    world().singleton_pointer<GameLevel>()->level = 2;  // the skull works from level 2 on
    const Entity old_player = player();
    level::clear_previous_level(world());
    level::LevelMap m(40, 40);
    m.start_x = 5;
    m.start_y = 5;
    m.add_portal(level::OneWay, 6, 4, 1, 1);
    ASSERT_FALSE(level::create_level_entities(world(), m));
    ASSERT_EQ(world().count<RestartLevel>(), 1);
    EXPECT_TRUE(player_list().empty()) << "the list names no destroyed player";
    if (stale) player_list() = {old_player};
    Inventory& i = inv();
    i.skulls = 1;
    i.flowers = 3;
    i.rope = 10;
  }
  // One pass of the two groups, without the restart at its end.
  void systems_frame() {
    game.root->execute();
    game.game->execute();
  }
};

TEST_F(RejectedLevel, InputsThatActOnThePlayerDoNothingUntilTheRestart) {
  const std::vector<std::pair<const char*, const char*>> inputs = {
      {"F1, statuette", "1 tap F1\n"},
      {"F2, sugar skull", "1 tap F2\n"},
      {"left button, flower", "1 cursor 900 100\n1 click left\n"},
      {"right button, rope", "1 cursor 900 100\n1 click right\n"},
  };
  for (const bool stale : {false, true}) {
    for (const auto& [name, script] : inputs) {
      const std::string what = std::string(name) + (stale ? ", destroyed player listed" : ", empty list");
      reject_rebuild(stale);
      const Inventory before = inv();
      base = qv::headless::frame();
      input(script);
      for (int f = 0; f < 3; ++f) EXPECT_NO_THROW(systems_frame()) << what;
      const Inventory after = inv();
      EXPECT_EQ(after.statues, before.statues) << what;
      EXPECT_EQ(after.skulls, before.skulls) << what;
      EXPECT_EQ(after.flowers, before.flowers) << what;
      EXPECT_EQ(after.rope, before.rope) << what;
      EXPECT_EQ(world().count<ShouldThrow>(), 0) << what;
      EXPECT_EQ(world().count<RopeUser>(), 0) << what;
      EXPECT_EQ(world().count<IsTeleporting>(), 0) << what;
      // The restart rescues onto a new level with a live player.
      ASSERT_NO_THROW(finish_frame(game)) << what;
      ASSERT_EQ(player_list().size(), 1u) << what;
      EXPECT_TRUE(player().has<Health>()) << what;
    }
  }
}

}  // namespace
