/*
 * Tests the start of the program and the frames right after it on the headless engine: the calls
 * made while starting, the ids of the first entities, the order of the system trees, two ways to
 * quit and the thread count around level builds. start_game runs the welcome screens itself, so
 * the script that ends them must be set before it is called. run_frame then plays one frame and
 * returns false after the last. The two tests that look at bare trees build them directly, after
 * resetting the program's globals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/key_react.h"
#include "app/program_reset.h"
#include "app/run_game.h"
#include "app/trees.h"
#include "game/globals.h"
#include "game_helpers.h"
#include "support/error_of.h"

using qv::headless::Call;

namespace {

// A fixed seed keeps the levels the same from run to run.
StartOptions seeded() {
  StartOptions o;
  o.seed = std::make_pair(42u, 54u);
  return o;
}

// A seed whose first two levels are usable, for a test that plays into level 2
// and hurts the player there (the seed above gives an unusable level 2).
StartOptions seeded_two_usable_levels() {
  StartOptions o;
  o.seed = std::make_pair(42u, 55u);
  return o;
}

// Removers share one class name, so the component type each empties is added in brackets. Without
// it two swapped removers would compare equal.
std::vector<std::string> child_names(const ECS::Systems& group) {
  std::vector<std::string> names;
  for (const auto& child : group.children) {
    std::string name(child->class_name());
    if (const auto* r = dynamic_cast<const ECS::RemoveAllOf*>(child.get()))
      name += "(" + std::string(game_catalogue().name(r->component_type)) + ")";
    names.push_back(name);
  }
  return names;
}

// Relies on KeyReactSystem being the third child, which the run order test below pins down. With
// another system in that place the reference cast throws std::bad_cast.
Entity keys_input(const Game& g) { return dynamic_cast<const KeyReactSystem&>(*g.game->children[2]).input; }

}  // namespace

TEST(StartUp, EngineIsStartedWithSettingsContainerTuningRecordAndFonts) {
  qv::headless::reset();
  // A welcome screen leaves only on Enter or a quit request, so without these taps start_game
  // would not return. The tap of frame 1 ends screen 0; screen 1 starts in frame 2 and ends with
  // the tap of frame 3.
  qv::headless::set_script(test_game::enter_taps());
  Game g = start_game(seeded());
  const auto calls = qv::headless::take_calls();

  std::vector<std::string> head;
  // Collects the calls up to the first material or engine frame. A call without a case of its own
  // is listed by its bare name, so an unexpected one fails the comparison.
  for (const auto& c : calls) {
    // Lists the seven settings made before EngineInit. Once head holds seven entries, a later
    // EngineSet matches no branch and is passed over.
    if (c.is("EngineSet") && head.size() < 7)
      head.push_back("EngineSet " + std::to_string(c.i(0)) + " " + std::to_string(c.i(1)));
    else if (c.is("EngineInit")) head.push_back("EngineInit " + c.text);
    else if (c.is("RawResource")) head.push_back("RawResource " + std::to_string(c.i(0)));
    else if (c.is("FontCreate"))
      head.push_back("FontCreate " + std::to_string(c.i(0)) + " " + std::to_string(c.i(1)) + " " +
                     std::to_string(c.i(2)) + " " + std::to_string(c.i(3)) + " " + std::to_string(c.f(0)) + " " +
                     std::to_string(c.f(1)));
    else if (c.is("Material") || c.is("MaterialCollisions") || c.is("EngineProcess")) break;
    else if (!c.is("EngineSet")) head.push_back(c.fn);
  }
  EXPECT_EQ(head, (std::vector<std::string>{
                      "EngineSet 4 0", "EngineSet 3 1", "EngineSet 8 0", "EngineSet 13 671", "EngineSet 14 101",
                      "EngineSet 15 208", "EngineSet 16 244", "EngineInit resources", "RawResource 0",
                      "FontCreate 0 12 255 0 1.000000 1.000000", "FontCreate 0 24 255 0 1.000000 1.000000",
                      "FontCreate 0 36 255 0 1.000000 1.000000", "FontCreate 1 36 255 0 1.000000 1.000000"}));
  // Counted over the whole start, including the calls after the point where the loop stopped.
  EXPECT_EQ(test_game::count_calls(calls, "EngineInit"), 1);
  EXPECT_EQ(test_game::count_calls(calls, "FontCreate"), 4);

  EXPECT_EQ(game_config().tile_size, 64);
  // The number is derived from the text form in the same config, so the two have to agree.
  EXPECT_EQ(game_config().damage_show_color, parse_uint32_text(game_config().damage_show_color_s));
  EXPECT_NO_THROW(font_table().fetch(FontRole::Level));
  EXPECT_EQ(font_table().fetch(FontRole::Modals).size, 36);
  // The cast makes a role that has no font; the message then carries its number.
  EXPECT_EQ(error_of([&] { font_table().fetch(static_cast<FontRole>(7)); }), "Missing hash key: 7");

  // Welcome screens after the engine start, then level 1 without a screen or music.
  EXPECT_EQ(test_game::story(calls), (std::vector<std::string>{"S0", "S1"}));
  EXPECT_EQ(g.world->get_singleton<GameLevel>().level, 1);
}

TEST(StartUp, EntityIdsAreTakenInInitOrder) {
  qv::headless::reset();
  reset_program_globals();
  GameWorld world;
  auto root = build_root_systems(world);
  EXPECT_EQ(world.entity_counter(), 1u) << "building the root tree takes no id";
  // KeyReactSystem is given its entity while the tree is built, not in init. Building the game
  // tree before root->init() is what gives that entity id 1.
  auto game = build_game_systems(world);
  const auto* keys = dynamic_cast<const KeyReactSystem*>(game->children[2].get());
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->input.id, 1u) << "the input entity is the first entity";
  EXPECT_EQ(keys->input.inspect(), "Entity{1}[]");

  root->init();  // engine 1 -, camera 2, collision maps 3
  EXPECT_EQ(world.entity_counter(), 4u);
  EXPECT_EQ(world.count<CameraPosition>(), 1);
  EXPECT_EQ(world.count<PhysicsCollisionMaps>(), 1);
  game->init();  // clock 4, level 5, inventory 6
  // The counter is the next free id, so 7 means that 1 to 6 are taken.
  EXPECT_EQ(world.entity_counter(), 7u);
  EXPECT_EQ(world.get_singleton<GameState>().tick, 0);
  EXPECT_EQ(world.get_singleton<GameLevel>().level, 0);
  // A run begins with one statuette and nothing else.
  const Inventory inv = world.get_singleton<Inventory>();
  EXPECT_EQ(inv.statues, 1);
  EXPECT_EQ(inv.skulls + inv.flowers + inv.rope, 0);
  EXPECT_FALSE(inv.compass);

  EXPECT_EQ(error_of([&] { game->init(); }), "GameSystems already initialized");
}

TEST(StartUp, TreesHoldEverySystemInRunOrder) {
  qv::headless::reset();
  reset_program_globals();
  GameWorld world;
  auto root = build_root_systems(world);
  auto game = build_game_systems(world);

  EXPECT_EQ(child_names(*root), (std::vector<std::string>{"BasicSystems", "PhysicSystems"}));
  const auto& basic = dynamic_cast<const ECS::Systems&>(*root->children[0]);
  const auto& physic = dynamic_cast<const ECS::Systems&>(*root->children[1]);
  EXPECT_EQ(child_names(basic),
            (std::vector<std::string>{"EngineSystem", "ShouldQuitSystem", "CameraSystem", "RenderSystem"}));
  // Each request type is emptied by the child right after the system that handles it. A remover
  // moved ahead of its system would delete the requests before they were handled.
  const std::vector<std::string> physic_order = {
      "InitMaterialsSystem", "ProcessCollisionsSystem",
      "PhysicsAddBodySystem", "ECS::RemoveAllOf(PhysicsBodyAddRequest)",
      "PhysicsRemoveBodySystem", "ECS::RemoveAllOf(PhysicsBodyRemoveRequest)",
      "PhysicsProcessPositionsSystem", "ECS::RemoveAllOf(PhysicsPositionRequest)",
      "PhysicsProcessForcesSystem", "ECS::RemoveAllOf(PhysicsApplyForceRequest)",
      "PhysicsProcessControlSystem", "ECS::RemoveAllOf(PhysicsApplyControlRequest)",
      "PhysicsAddCircleShapesSystem", "ECS::RemoveAllOf(PhysicsAddCircleShapeRequest)",
      "PhysicsAddBoxShapesSystem", "ECS::RemoveAllOf(PhysicsAddBoxShapeRequest)",
      "PhysicsAddLineShapesSystem", "ECS::RemoveAllOf(PhysicsAddLineShapeRequest)",
      "PhysicsAddPolyShapesSystem", "ECS::RemoveAllOf(PhysicsAddPolyShapeRequest)"};
  EXPECT_EQ(child_names(physic), physic_order);

  // The place of a remover sets how long its type lives within a frame: Damage, for one, stays
  // until ShowDamageSystem and ShowHPBarSystem have run. KeyReactSystem has to stay at index 2,
  // where keys_input and the id test look for it.
  const std::vector<std::string> game_order = {
      "ProcessGameState", "ShowBackgroundSystem", "KeyReactSystem", "ReactPlayerSystem", "TurnPlayerSystem",
      "MovePlayerSystem", "JumpPlayerSystem", "ResetJumpPlayerSystem", "ECS::RemoveAllOf(MovePlayerEvent)",
      "ECS::RemoveAllOf(JumpPlayerEvent)", "SyncPositionWithPhysicsSystem", "TrackCameraSystem", "DrawDebugSystem",
      "ECS::RemoveAllOf(InvertDebugRender)", "ProcessMovingFloorSystem",
      "ECS::RemoveAllOf(PlayerOnMovingFloorEvent)", "CalculatePlayerSpeed", "ECS::RemoveAllOf(RelativeSpeed)",
      "LandFloorSystem", "FromFloorSystem", "ECS::RemoveAllOf(PlayerOnFloorEvent)", "AnimatePlayerSystem",
      "ApplyPlayerAnimationSystem", "RenderTurnedPlayerSystem", "MovingPlatformsSystem", "ApplyPressureDamage",
      "ApplyMonsterDamage", "ApplySpikesDamage", "ApplyAllDamage", "ShowDamageSystem", "ShowHPBarSystem",
      "ECS::RemoveAllOf(PlayerOnSpikesEvent)", "ECS::RemoveAllOf(PlayerHitByEnemyEvent)",
      "ECS::RemoveAllOf(UnderPressure)", "ECS::RemoveAllOf(Damage)", "SkeletonAnimationSystem",
      "SkeletonTurnOnWaypoint", "SkeletonAISystem", "ECS::RemoveAllOf(EnemyOnWaypoint)", "GhostAnimationSystem",
      "GhostAISystem", "ShowInventory", "MakeSomethingLootable", "RemoveLootOnHitSystem",
      "ECS::RemoveAllOf(PlayerHitLootEvent)", "FlowerThrowingSystem", "ThrowingSystem", "ReloadingSystem",
      "ECS::RemoveAllOf(ShouldThrow)", "HitMonsters", "ECS::RemoveAllOf(EnemyHitByFlower)", "StartTeleportSystem",
      "ProcessTeleportationSystem", "RemoveAfterTeleportSystem", "ECS::RemoveAllOf(JumpToPortal)",
      "ProcessSkullsUse", "ECS::RemoveAllOf(UseSkullEvent)", "ProcessStatueUse", "ECS::RemoveAllOf(UseStatueEvent)",
      "ProcessCompass", "BrotherAISystem", "ProcessBrotherTouch", "ECS::RemoveAllOf(BrotherTouch)",
      "RopeThrowingSystem", "ProcessGrappling", "ECS::RemoveAllOf(HookCatchWall)", "CancelRopeSystem",
      "RenderRopeSystem", "ProcessRopeForce", "ECS::RemoveAllOf(PlayerOnCrashingFloorEvent)", "ResetLevelOnDeath"};
  EXPECT_EQ(game_order.size(), 71u);
  EXPECT_EQ(child_names(*game), game_order);

  // Nine removers in PhysicSystems and twenty in GameSystems, each for a type of its own, make 29
  // marked pools.
  int removers = 0;
  for (const ECS::BasePool* p : world.pools()) removers += p->has_remover;
  EXPECT_EQ(removers, 29);

  root->init();
  game->init();
  // Covers the root, both of its subgroups and the game group, since initializing a parent has to
  // reach the groups inside it. Afterwards each holds one filter per child.
  for (const ECS::Systems* group : std::vector<const ECS::Systems*>{root.get(), &basic, &physic, game.get()}) {
    EXPECT_TRUE(group->initialized) << group->class_name();
    EXPECT_EQ(group->filters.size(), group->children.size()) << group->class_name();
  }
  // DrawDebugSystem is the one child that starts switched off.
  for (const auto& child : game->children) EXPECT_EQ(child->active, child->class_name() != "DrawDebugSystem");
}

TEST(StartUp, QuitDuringAWelcomeScreenEndsAfterOneFrame) {
  qv::headless::reset();
  // The close request stays set after frame 1, so it ends screen 0 in that frame and screen 1 in
  // the next.
  qv::headless::set_script("1 close\n");
  Game g = start_game(seeded());
  // The request leaves both screens at once; the first level is still built.
  EXPECT_EQ(test_game::story(qv::headless::take_calls()), (std::vector<std::string>{"S0", "S1"}));
  EXPECT_EQ(g.world->get_singleton<GameLevel>().level, 1);
  // The screens read the key state themselves and make no QuitEvent. The event appears only once
  // the quit check has run inside run_frame.
  EXPECT_EQ(g.world->count<QuitEvent>(), 0) << "at least one frame always runs";
  EXPECT_FALSE(run_frame(g));
  EXPECT_EQ(g.world->count<QuitEvent>(), 1);
  EXPECT_FALSE(g.root->initialized) << "the root group is torn down";
  EXPECT_TRUE(g.game->initialized) << "GameSystems is not";
}

TEST(StartUp, EscapeEndsTheGameAfterItsFrame) {
  qv::headless::reset();
  // Frames 1 and 2 go to the two welcome screens, so the first run_frame plays frame 3.
  qv::headless::set_script("1 tap Enter\n2 tap Enter\n6 tap Escape\n");
  Game g = start_game(seeded());
  // Counts the frames after which the game goes on; the last one, for which run_frame returns
  // false, is not included. The limit of 100 ends the test should Escape go unnoticed.
  int frames = 0;
  while (run_frame(g)) ASSERT_LT(++frames, 100);
  EXPECT_EQ(frames, 3) << "frames 3, 4 and 5 run on, frame 6 sees Escape and is the last";
  // Escape puts the event on the input entity, whereas a closed window gets a new entity for it.
  EXPECT_TRUE(g.world->has_component(keys_input(g), ECS::type_id<QuitEvent>));
}

// The threads of this process, by the kernel's list of its tasks.
size_t thread_count() {
  // Linux keeps one directory per thread under this path, so counting the entries counts the
  // threads.
  size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The game runs in one thread: every build makes its map inline, and none
// leaves work running behind it, the first level's, a level change's, a
// death's rebuild or a new game's.
TEST(StartUp, LevelBuildsLeaveNoThreadRunning) {
  qv::headless::reset();
  qv::headless::set_script(test_game::enter_taps());
  // Taken before the first game and used as the baseline, so threads that were already running do
  // not matter.
  const size_t before = thread_count();
  Game g = start_game(seeded_two_usable_levels());
  EXPECT_EQ(thread_count(), before) << "the first level";
  // Asks for the next level; the change is complete when this one run_frame returns. The taps set
  // above also end the story screens that may come up during it.
  g.world->new_entity().add(NextLevel{});
  ASSERT_TRUE(run_frame(g));
  ASSERT_EQ(g.world->get_singleton<GameLevel>().level, 2);
  EXPECT_EQ(thread_count(), before) << "a level change";
  // Leaves exactly one statuette for the coming death to use up. The count of 0 checked below
  // shows that the player really died and was rescued, not merely hurt.
  g.world->created_singleton<Inventory>().statues = 1;
  // An amount this large makes one frame enough to kill.
  player().add<Damage>({1.0e9f});
  ASSERT_TRUE(run_frame(g));
  ASSERT_EQ(g.world->created_singleton<Inventory>().statues, 0) << "the statuette was spent on a rebuild";
  EXPECT_EQ(thread_count(), before) << "a death's rebuild";
  // The engine reset sets the frame count back, so the taps given next apply from frame 1 again
  // and can end the welcome screens of the second game.
  reset_program_globals();
  qv::headless::reset();
  qv::headless::set_script(test_game::enter_taps());
  Game again = start_game(seeded());
  EXPECT_EQ(thread_count(), before) << "a new game";
}
