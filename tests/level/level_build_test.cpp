// The whole build: the previous level cleared, a level file or a generated level,
// the acceptance cap, and the rescue of an unusable level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ecs/error.h"
#include "engine/engine.h"
#include "qv/headless.h"
#include "game/random.h"
#include "level_build/level_build.h"
#include "level_build/level_entities.h"
#include "level_fixture.h"
#include "level_world.h"
#include "support/error_of.h"

using namespace level;
using level_test::TempDir;
using testing::HasSubstr;

namespace {

// A corridor 30 cells wide: at most three fit side by side, so no chain ever gets
// deep enough to be accepted.
std::vector<std::string> wide_corridor() {
  // Rows 0 to 2 are open and row 3 is the floor. The start and the exit sit at opposite ends,
  // columns 0 and 29, so passing through one copy uses up its full width.
  std::vector<std::string> rows(4, std::string(30, '.'));
  rows[1][0] = 'S';
  rows[1][29] = 'E';
  rows[3] = std::string(30, '#');
  return rows;
}

}  // namespace

// Tests the build at three depths: load_level_from does all of it from a folder,
// generate_level_map only makes the map, and create_level_entities turns a LevelMap filled in by
// hand into entities, which lets a test put a fault in an exact cell. Faults in files and
// templates come out as errors compared by their text; an unusable map passed to
// create_level_entities gives false and a restart instead.
class LevelBuild : public LevelWorld {
 protected:
  // The build checks background tiles against the frames of the level's tileset.
  LevelBuild() {
    // The reset comes first, so that the engine starts without state left by an earlier test.
    qv::headless::reset();
    EngineInit("resources");
  }
};

TEST_F(LevelBuild, LevelFileReplacesThePreviousLevel) {
  TempDir dir;
  dir.write("room.json", level_test::map_document({
                             "..........................",
                             ".S......L...............E.",
                             "##########################",
                         }));
  // Only entities marked PartOfLevel are cleared; the camera without that mark has to survive the
  // change of level.
  const Entity old = world.new_entity().add(PartOfLevel{});
  const Entity kept = world.new_entity().add(TrackingCamera{});
  // Both lists name the old entity, so a build that forgot to empty one of them would leave a
  // stale entry to be found below.
  player_list() = {old};
  brother_list() = {old};
  load_level_from(world, dir.folder(), {"room"});
  EXPECT_FALSE(old.has<PartOfLevel>());
  EXPECT_TRUE(kept.has<TrackingCamera>());
  EXPECT_TRUE(brother_list().empty()) << "no brother on level 2, and the old one is not named";
  ASSERT_EQ(player_list().size(), 1u);
  EXPECT_NE(player_list()[0], old);
  // The player is centred in his cell, column 1 giving 1.5 * 64 = 96, while the exit in column 24
  // is placed at the cell's edge, 24 * 64 = 1536.
  EXPECT_EQ(player_list()[0].get<PhysicsBodyAddRequest>().x, 1.5 * 64);
  EXPECT_EQ(with<FinalPortal>().at(0).get<PhysicsBodyAddRequest>().x, 24 * 64.0);
  EXPECT_TRUE(world.get_singleton<InterestingPoints>().points->empty());
  EXPECT_EQ(with<Lootable>().size(), 1u);
  EXPECT_EQ(world.count<GhostAI>(), 0);
}

TEST_F(LevelBuild, LevelNameAndFileFaults) {
  TempDir dir;
  // Both kinds of slash, the parent folder and the empty name are refused for the name itself: the
  // message is not the one about an unreadable file checked next.
  for (const char* name : {"../secret", "sub/room", "a\\b", "", ".."})
    EXPECT_THAT(error_of([&] { load_level_from(world, dir.folder(), {name}); }),
                HasSubstr("level name must be a plain file name"))
        << name;
  EXPECT_EQ(error_of([&] { load_level_from(world, dir.folder(), {"missing"}); }),
            "can't read file " + dir.folder() + "missing.json: No such file or directory");
  // An exit next to the start fails on every build: an error, not endless rescues.
  dir.write("near.json", level_test::map_document({".SE.", "####"}));
  EXPECT_EQ(error_of([&] { load_level_from(world, dir.folder(), {"near"}); }),
            dir.folder() + "near.json: the level can never be played: a portal next to the start");
  // The start is in column 1 and the exit in column 11, only 10 cells apart on the same row. It is
  // no longer next to the start, so the second rule, 20 cells, is the one that refuses it.
  dir.write("short.json", level_test::map_document({".S.........E.", "#############"}));
  EXPECT_EQ(error_of([&] { load_level_from(world, dir.folder(), {"short"}); }),
            dir.folder() + "short.json: the level can never be played: the exit within 20 cells of the start");
  // An unusable generated level is made up for with a statuette; a faulty level file must not hand
  // one out.
  EXPECT_EQ(world.get_singleton<Inventory>().statues, 0);
}

TEST_F(LevelBuild, GenerationGivesUpAfterItsCap) {
  TempDir dir;
  dir.write("a.json", level_test::map_document(wide_corridor()));
  dir.write("b.json", level_test::map_document(wide_corridor()));
  rng::seed(1, 1);
  GenerationStats stats;
  EXPECT_EQ(error_of([&] { generate_level_map(dir.folder(), 20, &stats); }),
            "no acceptable level from the templates in " + dir.folder() + " after 20 generations");
  // The figures are filled in even though the call ended in an error, so they can still be read
  // here.
  EXPECT_EQ(stats.generations, 20);
  EXPECT_LT(stats.deepest_depth, 10);
  // The cap given to the whole build reaches the generation, and shows in the message as 3 instead
  // of 20.
  EXPECT_THAT(error_of([&] { load_level_from(world, dir.folder(), {}, 3); }), HasSubstr("after 3 generations"));
  // This folder was not created, so it yields no templates; that is reported as a fault of its own
  // and not as a used-up cap.
  EXPECT_THAT(error_of([&] { load_level_from(world, dir.folder() + "none/", {}); }), "no startable templates");
}

TEST_F(LevelBuild, ChainsThatNeverLeaveTheirStartRoomHaveNoRoute) {
  TempDir dir;
  dir.write("small.json", level_test::map_document({"....", "S..E", "####"}));
  std::vector<std::string> huge(3, std::string(97, '.'));
  huge[1][0] = 'S';
  huge[1][96] = 'E';
  dir.write("huge.json", level_test::map_document(huge));
  rng::seed(1, 1);
  // This is not the message of the cap: without a route the generation fails at once on an empty
  // sequence instead of trying again.
  EXPECT_EQ(error_of([&] { generate_level_map(dir.folder()); }), "Empty enumerable");
}

TEST_F(LevelBuild, UnusableGeneratedLevelAddsAStatuetteAndARestart) {
  LevelMap m(40, 40);
  m.start_x = 5;
  m.start_y = 5;
  // A loot point is present so that the empty Lootable list below shows the build stopped before
  // placing loot.
  m.loot_points.push_back({20, 20, true});
  m.add_portal(TwoWay, 30, 30, 6, 6);  // the far end next to the start does not count
  m.add_portal(OneWay, 6, 4, 1, 1);    // this one does
  // At 25 columns from the start this exit is acceptable, which leaves the one-way portal as the
  // only fault.
  m.add_portal(Final, 30, 5, 0, 0);
  player_list().push_back(holder);
  EXPECT_FALSE(create_level_entities(world, m));
  EXPECT_EQ(world.get_singleton<Inventory>().statues, 1);
  const auto restarts = with<RestartLevel>();
  ASSERT_EQ(restarts.size(), 1u);
  // The restart entity carries nothing else, in particular no PartOfLevel, the mark by which a
  // build clears the level.
  EXPECT_EQ(kinds(restarts[0]), "RestartLevel,");
  // The two-way link alone accounts for both, one Teleport at each end; the one-way portal at the
  // start adds none.
  EXPECT_EQ(with<Teleport>().size(), 2u) << "the links before the faulty one are made";
  EXPECT_TRUE(with<Lootable>().empty());
  EXPECT_TRUE(player_list().empty()) << "no new player, and the old one is not named either";
  EXPECT_EQ(world.get_singleton<GameState>().tick, 7);

  LevelMap far(40, 40);
  far.start_x = 5;
  far.start_y = 5;
  far.add_portal(Final, 24, 30, 0, 0);  // 19 columns but 25 rows away: accepted
  EXPECT_TRUE(create_level_entities(world, far));
  LevelMap near(40, 40);
  near.start_x = 5;
  near.start_y = 5;
  // 19 columns and 19 rows away: being near on both axes is what refuses an exit, where 25 rows
  // alone saved the one before.
  near.add_portal(Final, 24, 24, 0, 0);
  EXPECT_FALSE(create_level_entities(world, near));
  // Each refused level adds one statuette and the accepted one between them adds none, hence 2.
  EXPECT_EQ(world.get_singleton<Inventory>().statues, 2);
}

TEST_F(LevelBuild, LootFallsAndIsDrawnByLevelAndPlace) {
  LevelMap m(40, 40);
  m.start_x = 1;
  m.start_y = 1;
  // 29 cells from the start on both axes, so the level is accepted and the build gets as far as
  // the loot.
  m.add_portal(Final, 30, 30, 0, 0);
  // The only solid tile, in row 12 under the first loot point. Loot from row 3 falls until it
  // rests in row 11, whose centre is 11.5 * 64 = 736.
  m.tiles(10, 12) = tile::Plain;
  m.loot_points = {{10, 3, true}, {11, 3, false}};  // the second has nothing below it
  set_level(2);
  rng::seed(21, 2);
  const double f = rng::rand_float();
  // Repeats the build's own draws: below 0.5 the kind is 2, otherwise a second draw picks from 1,
  // 0 and 3. That second draw is made only when needed, so the order and number of draws must stay
  // in step with the build.
  const int32_t pick = f < 0.5 ? 2 : std::vector<int32_t>{1, 0, 3}[static_cast<size_t>(rng::rand(3))];
  // Seeding again lets the build see the same numbers as the lines above; without it the build
  // would go on from later draws and pick might not match.
  rng::seed(21, 2);
  ASSERT_TRUE(create_level_entities(world, m));
  const auto loot = with<Lootable>();
  ASSERT_EQ(loot.size(), 1u);
  EXPECT_EQ(loot[0].get<PhysicsBodyAddRequest>().y, 11.5 * 64);
  EXPECT_EQ(loot[0].get<Lootable>().kind, pick);
  EXPECT_EQ(kinds(loot[0]), "RenderSprite,RenderPosition,PartOfLevel,Lootable,PhysicsBodyAddRequest,PhysicsPositionComponent,");
}
