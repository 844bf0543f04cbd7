/*
 * Tests what runs every frame around the game proper: key bindings turned into requests, the quit
 * check, the tick clock, the background picture and the engine step. The tests that step the
 * engine reset the headless one first, and two of them feed it a script whose lines name the frame
 * they act in. Results are read from components in the world or from the engine calls that
 * take_calls hands over.
 */
#include <gtest/gtest.h>

#include "app/frame_systems.h"
#include "app/key_react.h"
#include "app/program_reset.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "story/gui_panel.h"
#include "game_helpers.h"
#include "support/error_of.h"

namespace {

// Compared as a whole, so a frame fails on a request too many as well as on a missing one.
struct KeyEvents {
  int direction = 0;  // 0: none
  bool jump = false, quit = false, debug = false, statue = false, skull = false;
  bool operator==(const KeyEvents&) const = default;
};

// Takes the requests of one frame off the input entity, so that the next frame starts without
// them. QuitEvent is read but left in place, which is why frame 11 still reports the Escape of
// frame 10.
KeyEvents read_and_clear(Entity input) {
  KeyEvents k;
  if (auto m = input.get_if<MovePlayerEvent>()) k.direction = m->direction;
  k.jump = input.has<JumpPlayerEvent>();
  k.quit = input.has<QuitEvent>();
  k.debug = input.has<InvertDebugRender>();
  k.statue = input.has<UseStatueEvent>();
  k.skull = input.has<UseSkullEvent>();
  // What the removers do at the end of the frame.
  input.world->pool<MovePlayerEvent>().clear();
  input.world->pool<JumpPlayerEvent>().clear();
  input.world->pool<InvertDebugRender>().clear();
  input.world->pool<UseStatueEvent>().clear();
  input.world->pool<UseSkullEvent>().clear();
  return k;
}

}  // namespace

TEST(KeyTables, EntriesInOrder) {
  // Compared as a list, so a changed order fails just as a changed key does.
  std::vector<std::pair<int32_t, int32_t>> pressed;  // key, component type
  for (const auto& [key, value] : make_pressed_key_bindings()) pressed.emplace_back(key, value.type_id());
  EXPECT_EQ(pressed, (std::vector<std::pair<int32_t, int32_t>>{{36, ECS::type_id<QuitEvent>},
                                                               {15, ECS::type_id<InvertDebugRender>},
                                                               {85, ECS::type_id<UseStatueEvent>},
                                                               {86, ECS::type_id<UseSkullEvent>}}));
  std::vector<std::pair<int32_t, int32_t>> held;  // key, direction (0 for the jump)
  for (const auto& [key, value] : make_held_key_bindings()) {
    const auto* move = std::get_if<MovePlayerEvent>(&value.value);
    if (!move) {
      // Makes sure that a 0 in the list stands for a jump; another type would pass unseen.
      EXPECT_EQ(value.type_id(), ECS::type_id<JumpPlayerEvent>);
    }
    held.emplace_back(key, move ? move->direction : 0);
  }
  EXPECT_EQ(held, (std::vector<std::pair<int32_t, int32_t>>{{0, -1}, {3, 1}, {22, 0}, {71, -1}, {72, 1}, {73, 0}}));

  // Key 5 goes in as -1, key 6 as a jump, then key 5 again as 1: two entries remain, with key 5
  // still first and its direction replaced.
  KeyBindings t;
  t.bind_move(5, -1);
  t.bind_jump(6);
  t.bind_move(5, 1);
  ASSERT_EQ(t.size(), 2u) << "a key bound again keeps its place";
  EXPECT_EQ(std::get<MovePlayerEvent>(t.begin()->second.value).direction, 1);
}

TEST(KeyReact, KeysBecomeRequestsOnTheInputEntity) {
  qv::headless::reset();
  GameWorld world;
  // Removers of the one-frame types, as in the game tree.
  ECS::RemoveAllOf r1(world, ECS::type_id<MovePlayerEvent>), r2(world, ECS::type_id<JumpPlayerEvent>),
      r3(world, ECS::type_id<InvertDebugRender>), r4(world, ECS::type_id<UseStatueEvent>),
      r5(world, ECS::type_id<UseSkullEvent>);
  KeyReactSystem keys(world, world.new_entity(), make_pressed_key_bindings(), make_held_key_bindings());
  // A key stays down until its "up" line: D, pressed in frame 2, is still held when Left goes down
  // in frame 3, and P counts once although it is held for three frames.
  qv::headless::set_script(
      "2 down A\n2 down D\n"          // frame 2: A with D -> right
      "3 up A\n3 down Left\n"         // frame 3: D with Left -> left
      "4 up D\n4 up Left\n4 down W\n4 down Up\n"  // frame 4: one jump
      "5 up W\n5 up Up\n5 down P\n"   // frames 5-7: P held, one toggle
      "8 up P\n8 tap F1\n"            // frame 8: statuette
      "9 tap F2\n9 tap Enter\n9 tap Space\n"  // frame 9: skull; unbound keys do nothing
      "10 tap Escape\n");
  std::vector<KeyEvents> frames;
  // One EngineProcess per pass keeps f equal to the engine frame, so frames[i] belongs to frame i
  // + 1.
  for (int f = 1; f <= 11; ++f) {
    EngineProcess();
    keys.execute();
    frames.push_back(read_and_clear(keys.input));
  }
  const std::vector<KeyEvents> expected = {
      {},                                     // 1: no key
      {.direction = 1},                       // 2
      {.direction = -1},                      // 3
      {.jump = true},                         // 4
      {.debug = true},                        // 5
      {},                                     // 6
      {},                                     // 7
      {.statue = true},                       // 8
      {.skull = true},                        // 9
      {.quit = true},                         // 10
      {.quit = true},                         // 11: the quit request stays
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(frames[i] == expected[i]) << "frame " << i + 1;
  EXPECT_EQ(world.count<MovePlayerEvent>(), 0);
  // The counter holds the next id and starts at 1, so 2 means that only the input entity was made.
  EXPECT_EQ(world.entity_counter(), 2u) << "the reaction makes no entity";
}

TEST(FrameSystems, QuitCheckClockAndBackground) {
  qv::headless::reset();
  reset_program_globals();
  EngineInit("resources");
  GameWorld world;
  ShouldQuitSystem quit(world);
  ProcessGameState clock(world);
  ShowBackgroundSystem background(world);

  EXPECT_EQ(error_of([&] { background.execute(); }), "GameLevel was not created");
  clock.init();
  EXPECT_EQ(world.entity_counter(), 3u);
  EXPECT_EQ(world.get_singleton<GameState>().tick, 0);

  // The close acts in frame 3: after the first step the quit check finds nothing, and the two
  // later steps reach it.
  qv::headless::set_script("3 close\n");
  EngineProcess();
  quit.execute();
  EXPECT_EQ(world.count<QuitEvent>(), 0);
  // Drops the calls made so far, so that the layers below come from clock.execute alone.
  qv::headless::take_calls();
  clock.execute();
  EXPECT_EQ(world.get_singleton<GameState>().tick, 1);
  std::vector<int64_t> layers;
  for (const auto& c : qv::headless::take_calls())
    if (c.is("SetLayer")) layers.push_back(c.i(0));
  EXPECT_EQ(layers, (std::vector<int64_t>{100, 1}));

  EngineProcess();
  EngineProcess();
  quit.execute();
  quit.execute();
  EXPECT_EQ(world.count<QuitEvent>(), 2) << "one new entity per frame of the request";

  // Background picture by level.
  const std::vector<std::pair<int32_t, int64_t>> table = {{0, 0}, {1, 8}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {6, 0}};
  for (const auto& [level, picture] : table) {
    world.pool<GameLevel>().set_singleton(GameLevel{.level = level});
    qv::headless::take_calls();
    background.execute();
    const auto calls = qv::headless::take_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].is("Background"));
    EXPECT_EQ(calls[0].i(0), picture) << "level " << level;
    EXPECT_EQ(calls[0].i(1), 0);
    // Compared as 32 bits, so a colour recorded as -1 counts as 0xFFFFFFFF.
    EXPECT_EQ(static_cast<uint32_t>(calls[0].i(2)), 0xFFFFFFFFu);
  }

  // One more tick would not fit into int32_t, and the clock is expected to raise an error there.
  world.pool<GameState>().set_singleton(GameState{.tick = INT32_MAX});
  EXPECT_THROW(clock.execute(), ECS::Error);
}

TEST(FrameSystems, EngineStepResetsThePanelState) {
  qv::headless::reset();
  GameWorld world;
  EngineSystem engine(world);
  // Nonzero values throughout, so that each field shows whether it was reset.
  gui_panel_state() = GuiPanelState{3, 2, {1, 2, 3, 4, 5, 6}};
  engine.execute();
  EXPECT_EQ(qv::headless::frame(), 1);
  EXPECT_EQ(gui_panel_state().counter, 0);
  EXPECT_EQ(gui_panel_state().current, 0);
  EXPECT_EQ(gui_panel_state().coords, (std::array<float, 6>{}));
}
