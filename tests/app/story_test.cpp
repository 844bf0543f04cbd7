/*
 * Plays the story screens, level changes and restarts through the headless engine and compares the
 * recorded calls with what each step should show. A test sets up bare screens or a whole seeded
 * game, empties the call record, scripts the keys to come and then runs one step of the program.
 * The call record, frame counter and script live in the headless engine, and the player list,
 * fonts and panel state are global too, so every test resets before it begins. Taking the calls
 * also empties the record, so each take covers just what ran since the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/level_flow.h"
#include "app/program_reset.h"
#include "app/run_game.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "story/gui_panel.h"
#include "story/modal.h"
#include "game_helpers.h"
#include "support/error_of.h"

using qv::headless::Call;
using test_game::story;

namespace {

// An engine with the story font and nothing shown yet.
void fresh_screens() {
  // The headless reset comes first and the take of the calls last: whatever the setup itself
  // recorded is dropped, so a test's first recorded call belongs to the screen it opens.
  qv::headless::reset();
  reset_program_globals();
  EngineInit("resources");
  font_table().put(FontRole::Modals, FontEntry{FontCreate(1, 36, 255, 0, 1.0f, 1.0f), 36, 255, 0, 1.0f, 1.0f});
  qv::headless::take_calls();
}

// Input from the next frame on: Enter every other frame, a quit request later.
void script_from_now(int close_after = 0) {
  // Script entries name absolute frames, so they are counted from the current frame. A script
  // written from frame 0 would lie partly in the past once a screen has already run.
  const int64_t now = qv::headless::frame();
  std::string s = test_game::enter_taps(static_cast<int>(now) + 1, 200);
  // With now at 5 and close_after at 12 this adds "17 close". Zero adds no quit request, which
  // suits only screens that Enter can close.
  if (close_after > 0) s += std::to_string(now + close_after) + " close\n";
  qv::headless::set_script(s);
}

// Starts a game from the fixed seed 7 and the given stream, so levels repeat from run to run. The
// Enter script must be set before start_game, because the welcome screens run inside it and wait
// for the key. Their calls are dropped before the game is handed back.
Game started(uint64_t stream = 11) {
  qv::headless::reset();
  qv::headless::set_script(test_game::enter_taps());
  StartOptions o;
  o.seed = std::make_pair(uint64_t{7}, stream);
  Game g = start_game(o);
  qv::headless::take_calls();
  return g;
}

// Keeps the order of the record and gives an empty list when nothing matches, so callers check the
// size before they index unless a match is certain.
std::vector<Call> only(const std::vector<Call>& calls, const char* name) {
  std::vector<Call> out;
  for (const auto& c : calls)
    if (c.is(name)) out.push_back(c);
  return out;
}

// The calls of the first pass of a screen (up to its first engine step).
std::vector<Call> first_pass(const std::vector<Call>& calls) {
  std::vector<Call> out;
  for (const auto& c : calls) {
    out.push_back(c);
    if (c.is("EngineProcess")) break;
  }
  // The engine step itself is included; a record without one comes back whole.
  return out;
}

}  // namespace

// Compares one pass rather than the whole record, since a screen draws the same things again in
// every pass until Enter closes it.
TEST(StoryScreens, AScreenDrawsItsPicturesPanelsAndLinesAndIsShownOnce) {
  fresh_screens();
  script_from_now();
  show_modal(Modal::FoundFlower);
  const auto calls = qv::headless::take_calls();
  ASSERT_FALSE(calls.empty());
  // Setting 9 drops to 0 before anything is drawn and returns to 1000 as the very last call, so
  // the pair encloses the whole screen.
  EXPECT_TRUE(calls.front().is("EngineSet") && calls.front().i(0) == 9 && calls.front().i(1) == 0);
  EXPECT_TRUE(calls.back().is("EngineSet") && calls.back().i(0) == 9 && calls.back().i(1) == 1000);

  const auto pass = first_pass(calls);
  const auto bg = only(pass, "Background");
  ASSERT_EQ(bg.size(), 1u);
  EXPECT_EQ(bg[0].i(0), 17);
  const auto sprites = only(pass, "Sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].i(0), 15);
  EXPECT_FLOAT_EQ(sprites[0].f(0), EngineGet(1) * 0.5f);
  EXPECT_FLOAT_EQ(sprites[0].f(1), EngineGet(2) * 0.5f);
  EXPECT_EQ(sprites[1].i(0), item_sprite(2)) << "the flower icon";
  // The four numbers are the centre, x 500 and y 400, followed by the scale, 2 in both directions.
  EXPECT_EQ(std::vector<double>(sprites[1].floats, sprites[1].floats + 4), (std::vector<double>{500, 400, 2, 2}));

  const auto panels = only(pass, "Panel");
  const auto texts = only(pass, "DrawTextBoxed");
  const auto lines = modal_lines(modal_text(2));
  // The extra panel is the screen's own, recorded first with id 1. Line i therefore has panels[i +
  // 1] with id i + 2: the first line is panels[1], id 2.
  ASSERT_EQ(panels.size(), lines.size() + 1);
  ASSERT_EQ(texts.size(), lines.size());
  EXPECT_EQ(panels[0].i(0), 1);
  EXPECT_EQ(panels[0].i(1), 0) << "the screen panel sits in the screen";
  EXPECT_EQ(panels[0].i(2), 2);
  EXPECT_FLOAT_EQ(panels[0].f(0), 150.0f);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(panels[i + 1].i(0), static_cast<int64_t>(i) + 2);
    EXPECT_EQ(panels[i + 1].i(1), 1) << "line panels sit in the screen panel";
    EXPECT_EQ(panels[i + 1].i(3), 4) << "stacked downwards";
    EXPECT_EQ(texts[i].text, lines[i]);
    EXPECT_EQ(texts[i].i(0), font_table().fetch(FontRole::Modals).handle);
  }
  EXPECT_EQ(gui_panel_state().current, 0);

  // The empty record also rules out the pair of EngineSet calls, so the repeated screen returns
  // before it touches the engine.
  show_modal(Modal::FoundFlower);
  EXPECT_TRUE(qv::headless::take_calls().empty()) << "a second flower shows nothing";
}

TEST(StoryScreens, TitleLevelTextsAndExtraPictures) {
  fresh_screens();
  script_from_now();
  show_modal(Modal::Welcome1);
  auto pass = first_pass(qv::headless::take_calls());
  EXPECT_EQ(only(pass, "Background")[0].i(0), 12);
  std::vector<std::string> texts;
  for (const auto& c : only(pass, "DrawTextBoxed")) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"        Игра на конкурс", "         платформеров"}));

  script_from_now();
  show_modal(Modal::GotoFirstLevel);
  pass = first_pass(qv::headless::take_calls());
  EXPECT_EQ(only(pass, "DrawTextBoxed").size(), 14u);
  const auto sprites = only(pass, "Sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[1].i(0), 3);
  EXPECT_FLOAT_EQ(sprites[1].f(0), 850.0f);

  script_from_now();
  show_modal(Modal::GotoThirdLevel);
  const auto tiles = only(first_pass(qv::headless::take_calls()), "DrawTiled");
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].i(0), hero_tileset);
  EXPECT_EQ(tiles[0].i(1), 1);
  EXPECT_EQ(tiles[1].i(1), 5);
  // The third float is the horizontal scale; its minus sign mirrors the second figure.
  EXPECT_FLOAT_EQ(tiles[1].f(2), -1.5f);
  // The cast keeps the low 32 bits, so the colour compares equal even if the record widened it
  // with its sign.
  EXPECT_EQ(static_cast<uint32_t>(tiles[1].i(2)), 0xFFFFFF96u);

  // The lookup fails before the first engine call, which is why the record is still empty
  // afterwards.
  EXPECT_EQ(error_of([&] { show_modal(Modal::AlwaysShown); }), "Missing hash key: AlwaysShown");
  EXPECT_TRUE(qv::headless::take_calls().empty());
}

// With now at 0, Enter is down from frame 1 to frame 6 and down again at 8. The first screen
// closes at 1. The second must not take the held key as a new press, so it waits through the
// release and closes at 8.
TEST(StoryScreens, EnterMustGoDownAgainForTheNextScreen) {
  fresh_screens();
  const int64_t now = qv::headless::frame();
  // Enter goes down in the first pass and stays held for five frames.
  qv::headless::set_script(std::to_string(now + 1) + " down Enter\n" + std::to_string(now + 6) + " up Enter\n" +
                           std::to_string(now + 8) + " down Enter\n");
  show_modal(Modal::RescuedByStatue);
  EXPECT_EQ(qv::headless::frame(), now + 1);
  show_modal(Modal::RescuedByStatue);  // shown every time it is asked for
  EXPECT_EQ(qv::headless::frame(), now + 8);
}

TEST(StoryScreens, LastScreensWaitForTheQuitRequestWithTheirMusic) {
  fresh_screens();
  script_from_now(12);
  // No frame has run since the script was written, so this is the same base that its quit request
  // was counted from.
  const int64_t now = qv::headless::frame();
  show_modal(Modal::Won3);
  EXPECT_EQ(qv::headless::frame(), now + 12) << "Enter does not leave it";
  const auto calls = qv::headless::take_calls();
  // One call for each of the 12 passes: the screen asks for its track in every pass, not once on
  // opening.
  EXPECT_EQ(test_game::count_calls(calls, "Music"), 12);
  for (const auto& m : only(calls, "Music")) EXPECT_EQ(m.i(0), 3);
  for (const auto& s : only(calls, "Sprite")) EXPECT_NE(s.i(0), 15);
  // With the request standing, later screens leave after one pass.
  show_modal(Modal::KilledBySpikes);
  show_modal(Modal::Won1);
  // The frame count goes from 12 to 14, one pass for each of the two screens.
  EXPECT_EQ(qv::headless::frame(), now + 14);
}

TEST(LevelChanges, ScreensAndMusicPerLevel) {
  // In the expected story an entry with S is a screen and one with M a music call, in the order
  // they happen.
  struct Case {
    int32_t new_level;
    std::vector<std::string> story;
    int level_builds;
  };
  const std::vector<Case> cases = {
      {2, {"S11", "M0"}, 1},
      {3, {"M-1", "S12", "M1"}, 1},
      {4, {"M-1", "S13", "M2"}, 1},
      {5, {"M-1", "S15", "M2"}, 1},
      {6, {"M3", "S16", "S17", "S18+M"}, 0},
  };
  // Each case gets a game of its own, so the inventory, level and quit events of one cannot leak
  // into the next.
  for (const auto& c : cases) {
    Game g = started();
    ECS::World& w = *g.world;
    w.singleton_pointer<GameLevel>()->level = c.new_level - 1;
    w.singleton_pointer<Inventory>()->compass = true;
    // The quit request is for the case that leaves level 5: its last ending ignores Enter and
    // would otherwise not close.
    script_from_now(40);
    next_level(w);
    const auto calls = qv::headless::take_calls();
    EXPECT_EQ(story(calls), c.story) << "level " << c.new_level;
    // PhysicsReset stands for a level build. Going to 6 shows the endings and adds a quit event
    // instead of building anything.
    EXPECT_EQ(test_game::count_calls(calls, "PhysicsReset"), c.level_builds) << "level " << c.new_level;
    EXPECT_EQ(w.get_singleton<GameLevel>().level, c.new_level);
    EXPECT_FALSE(w.get_singleton<Inventory>().compass);
    EXPECT_EQ(w.count<QuitEvent>(), c.new_level == 6 ? 1 : 0) << "level " << c.new_level;
  }
}

TEST(LevelChanges, FirstLevelHasNoScreenAndARopeOutIsSpent) {
  Game g = started();
  ECS::World& w = *g.world;
  EXPECT_EQ(w.get_singleton<GameLevel>().level, 1);
  if (player_list().empty()) player_list().push_back(w.new_entity());
  const Entity hook = w.new_entity().add(RopeUser{});
  script_from_now();
  next_level(w);
  EXPECT_FALSE(hook.has<RopeUser>()) << "a rope without a body goes at once";
  EXPECT_EQ(w.count<RopeUser>(), 0);
}

// A statuette wins over any cause of death: it is spent and the same level is built again. Without
// one the cause picks the screen and the game quits, even when the cause is unknown, missing or
// there is no player, where no screen appears at all.
TEST(Restart, RescueWithAStatuetteOrTheDeathScreenOfTheCause) {
  struct Case {
    int32_t statues;
    int cause;  // -1: the player has none; -2: there is no player
    std::vector<std::string> story;
  };
  const std::vector<Case> cases = {
      {2, 0, {"S20"}},    {1, 1, {"S20"}},    {0, 0, {"S23+M"}}, {0, 1, {"S21+M"}},
      {0, 2, {"S22+M"}},  {0, 7, {}},         {0, -1, {}},       {0, -2, {}},
  };
  for (const auto& c : cases) {
    Game g = started();
    ECS::World& w = *g.world;
    const int32_t level = w.get_singleton<GameLevel>().level;
    w.singleton_pointer<Inventory>()->statues = c.statues;
    w.singleton_pointer<Inventory>()->compass = true;
    player_list().clear();
    Entity p = w.new_entity();
    // For -2 the list stays empty, yet the entity still carries the restart request below, so the
    // restart has to cope without a player.
    if (c.cause != -2) player_list().push_back(p);
    if (c.cause >= 0) p.set(DeathCause{.cause = c.cause});
    p.add(RestartLevel{});
    const Entity other = w.new_entity().add(RestartLevel{});
    script_from_now(30);
    restart_level(w);
    const auto calls = qv::headless::take_calls();
    const std::string name = "statues " + std::to_string(c.statues) + " cause " + std::to_string(c.cause);
    EXPECT_EQ(story(calls), c.story) << name;
    // A rebuilt level may turn out unusable: the loader then gives a statuette
    // back and asks for the next restart itself.
    const int32_t pending = w.count<RestartLevel>();
    EXPECT_LE(pending, c.statues > 0 ? 1 : 0) << name;
    EXPECT_FALSE(p.has<DeathCause>()) << "the carriers are destroyed whole";
    // Asks this one entity, because a count over the world would also find a request that the
    // loader added itself.
    EXPECT_EQ(other.inspect().find("RestartLevel"), std::string::npos);
    EXPECT_FALSE(w.get_singleton<Inventory>().compass);
    EXPECT_EQ(w.get_singleton<GameLevel>().level, level);
    const bool rescued = c.statues > 0;
    // With 2 statuettes one is spent and 1 is left; if the loader asks for another restart,
    // pending is 1 and the count is 2 again.
    EXPECT_EQ(w.get_singleton<Inventory>().statues, (rescued ? c.statues - 1 : 0) + pending) << name;
    EXPECT_EQ(test_game::count_calls(calls, "PhysicsReset"), rescued ? 1 : 0) << name;
    EXPECT_EQ(w.count<QuitEvent>(), rescued ? 0 : 1) << name;
  }
}

// Both requests stand in the same frame. Leaving level 5 must end the game before the restart step
// acts, whether or not a statuette could have paid for a rescue.
TEST(MainLoop, ADeathInTheFrameThatLeavesTheLastLevelComesAfterTheEndings) {
  for (const int32_t statues : {0, 1}) {
    Game g = started();
    ECS::World& w = *g.world;
    w.singleton_pointer<GameLevel>()->level = 5;
    w.singleton_pointer<Inventory>()->statues = statues;
    const Entity p = player_list().at(0);
    p.set(DeathCause{.cause = 2}).add(RestartLevel{});
    w.new_entity().add(NextLevel{});
    script_from_now(40);
    EXPECT_FALSE(run_frame(g));
    const auto calls = qv::headless::take_calls();
    const std::string name = "statues " + std::to_string(statues);
    // The endings are the last screens: no rescue, no death screen after them.
    std::vector<std::string> screens;
    for (const auto& entry : story(calls))
      if (entry[0] == 'S') screens.push_back(entry);
    EXPECT_EQ(screens, (std::vector<std::string>{"S16", "S17", "S18+M"})) << name;
    EXPECT_EQ(test_game::count_calls(calls, "PhysicsReset"), 0) << name << ": no level is built";
    EXPECT_EQ(w.get_singleton<Inventory>().statues, statues) << name;
    // A restart without a statuette adds a quit event as well, so exactly one shows that only the
    // endings asked to quit.
    EXPECT_EQ(w.count<QuitEvent>(), 1) << name;
  }
}

// A level change or a rescue opens its screen after the frame has drawn the level and
// the HUD; the screen's first frame shows the screen alone.
TEST(StoryScreens, TheFirstFrameOfAScreenOpenedInAFrameShowsOnlyTheScreen) {
  for (const bool rescue : {false, true}) {
    Game g = started();
    ECS::World& w = *g.world;
    // This frame runs before recording starts, so the presented frames begin with the one that
    // opens the screen.
    run_frame(g);
    qv::headless::set_presented_record(true);
    script_from_now(40);
    if (rescue) {
      player_list().front().set(DeathCause{.cause = 0});
      player_list().front().add(RestartLevel{});
    } else {
      w.new_entity().add(NextLevel{});
    }
    run_frame(g);
    const auto calls = qv::headless::take_calls();
    const auto frames = qv::headless::take_presented();
    const char* name = rescue ? "rescue" : "level change";
    // The interrupted frame did draw the level before the screen opened.
    int tiles_before = 0;
    for (const auto& c : calls) {
      if (c.is("Background") && c.i(0) == res::kModalBackground) break;
      tiles_before += c.is("DrawTiled");
    }
    // A screen may draw a few tiles itself, as the two hero figures show, so the bound is set far
    // above that.
    EXPECT_GT(tiles_before, 100) << name;
    auto is_screen = [](const Call& c) { return c.is("Background") && c.i(0) == res::kModalBackground; };
    size_t first = 0;
    while (first < frames.size() && std::none_of(frames[first].begin(), frames[first].end(), is_screen)) ++first;
    ASSERT_LT(first, frames.size()) << name << ": no screen was presented";
    EXPECT_TRUE(is_screen(frames[first].front())) << name << ": the screen's background lies under everything";
    std::vector<std::string> kinds;
    std::map<std::string, int> of_the_level;
    for (size_t k = 0; k < frames[first].size(); ++k) {
      const Call& c = frames[first][k];
      // The screen's own background is the first call and is exempt; a later one counts as the
      // level's. Counting by function name makes a failure say what was drawn.
      if (c.is("DrawTiled") || c.is("DrawText") || (k > 0 && c.is("Background"))) ++of_the_level[c.fn];
      if (c.is("DrawTextBoxed")) kinds.push_back(c.text);
    }
    EXPECT_EQ(of_the_level, (std::map<std::string, int>{})) << name << ": drawing of the level in the screen's first frame";
    const int32_t id = rescue ? static_cast<int32_t>(Modal::RescuedByStatue) : static_cast<int32_t>(Modal::GotoFirstLevel);
    EXPECT_EQ(kinds, modal_lines(modal_text(id))) << name;
  }
}

// The entities are added with the quit event already among them, so the frame must still carry out
// the level change and the restart before it reports the end.
TEST(MainLoop, NextLevelRunsBeforeTheRestartAndAQuitLetsTheFrameFinish) {
  // A seed whose level 2 is usable: an unusable one would be rescued by the
  // same restart step, which would then spend the statuette that build added.
  Game g = started(16);
  ECS::World& w = *g.world;
  script_from_now(50);
  w.new_entity().add(NextLevel{});
  w.new_entity().add(NextLevel{});
  w.new_entity().add(RestartLevel{});
  w.new_entity().add(QuitEvent{});
  EXPECT_FALSE(run_frame(g));
  const auto calls = qv::headless::take_calls();
  // One level change for both carriers, then the rescue with the one statuette.
  EXPECT_EQ(story(calls), (std::vector<std::string>{"S11", "M0", "S20"}));
  // Two carriers raise the level once, from 1 to 2, not to 3.
  EXPECT_EQ(w.get_singleton<GameLevel>().level, 2);
  EXPECT_EQ(w.count<NextLevel>(), 0);
  // The statuette is spent; an unusable new level gives it back with its own request.
  EXPECT_EQ(w.get_singleton<Inventory>().statues, w.count<RestartLevel>());
}
