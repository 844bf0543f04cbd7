/*
 * Builds the two systems trees, and with them the order in which a frame does its work. Systems
 * pass data on through components in the world: one adds an event or request, later ones react,
 * and a remover then ends its life. The position of each add_new is therefore part of the game's
 * behaviour, and moving one can make a system miss an event or see it a frame late.
 */
#include "app/trees.h"

#include "app/frame_systems.h"
#include "app/key_react.h"
#include "gameplay/brother.h"
#include "gameplay/damage.h"
#include "gameplay/enemies.h"
#include "gameplay/floors.h"
#include "gameplay/items.h"
#include "gameplay/jumping.h"
#include "gameplay/player_animation.h"
#include "gameplay/rope.h"
#include "gameplay/teleports.h"
#include "gameplay/throw_input.h"
#include "gameplay/throwing.h"
#include "gameplay/walking.h"
#include "physics/physic_systems.h"
#include "physics/position_sync.h"
#include "render/camera.h"
#include "render/debug_overlay.h"
#include "render/hud.h"
#include "render/inventory_display.h"
#include "render/render_system.h"

namespace {
// Puts a RemoveAllOf for T at this place in the group. Systems added before it can still read this
// frame's T; those after it no longer should.
template <class T>
void remover(ECS::Systems& group) {
  group.add_new<ECS::RemoveAllOf>(ECS::type_id<T>);
}
}  // namespace

std::unique_ptr<ECS::Systems> build_root_systems(ECS::World& world) {
  auto root = std::make_unique<ECS::Systems>(world);

  auto basic = std::make_unique<BasicSystems>(world);
  // EngineSystem comes first because its init starts the engine, which the systems after it draw
  // with and ask for key states.
  basic->add_new<EngineSystem>();
  basic->add_new<ShouldQuitSystem>();
  basic->add_new<CameraSystem>();
  basic->add_new<RenderSystem>();
  root->add(std::move(basic));

  auto physic = std::make_unique<PhysicSystems>(world);
  add_physic_systems(*physic);
  root->add(std::move(physic));

  return root;
}

std::unique_ptr<GameSystems> build_game_systems(ECS::World& world) {
  auto game = std::make_unique<GameSystems>(world);
  ECS::Systems& g = *game;
  g.add_new<ProcessGameState>();
  g.add_new<ShowBackgroundSystem>();
  // The new entity is the one that receives the key requests. The system stands before the player
  // systems so that a key acts in the same frame.
  g.add_new<KeyReactSystem>(world.new_entity(), make_pressed_key_bindings(), make_held_key_bindings());
  g.add_new<ReactPlayerSystem>();
  g.add_new<TurnPlayerSystem>();
  g.add_new<MovePlayerSystem>();
  g.add_new<JumpPlayerSystem>();
  g.add_new<ResetJumpPlayerSystem>();
  // A held key sets its request again each frame, so removing it here stops the walk or jump
  // request once the key is up.
  remover<MovePlayerEvent>(g);
  remover<JumpPlayerEvent>(g);
  g.add_new<SyncPositionWithPhysicsSystem>();
  g.add_new<TrackCameraSystem>();
  g.add_new<DrawDebugSystem>();
  // One press sets this request in one frame only; left in place, it would still be there for the
  // next DrawDebugSystem pass.
  remover<InvertDebugRender>(g);
  g.add_new<ProcessMovingFloorSystem>();
  remover<PlayerOnMovingFloorEvent>(g);
  g.add_new<CalculatePlayerSpeed>();
  remover<RelativeSpeed>(g);
  g.add_new<LandFloorSystem>();
  g.add_new<FromFloorSystem>();
  remover<PlayerOnFloorEvent>(g);
  g.add_new<AnimatePlayerSystem>();
  g.add_new<ApplyPlayerAnimationSystem>();
  g.add_new<RenderTurnedPlayerSystem>();
  g.add_new<MovingPlatformsSystem>();
  g.add_new<ApplyPressureDamage>();
  g.add_new<ApplyMonsterDamage>();
  g.add_new<ApplySpikesDamage>();
  g.add_new<ApplyAllDamage>();
  g.add_new<ShowDamageSystem>();
  g.add_new<ShowHPBarSystem>();
  // The contacts and the Damage built up in this frame go only after the damage systems and the
  // damage display have run.
  remover<PlayerOnSpikesEvent>(g);
  remover<PlayerHitByEnemyEvent>(g);
  remover<UnderPressure>(g);
  remover<Damage>(g);
  g.add_new<SkeletonAnimationSystem>();
  g.add_new<SkeletonTurnOnWaypoint>();
  g.add_new<SkeletonAISystem>();
  remover<EnemyOnWaypoint>(g);
  g.add_new<GhostAnimationSystem>();
  g.add_new<GhostAISystem>();
  g.add_new<ShowInventory>();
  g.add_new<MakeSomethingLootable>();
  g.add_new<RemoveLootOnHitSystem>();
  remover<PlayerHitLootEvent>(g);
  g.add_new<FlowerThrowingSystem>();
  g.add_new<ThrowingSystem>();
  g.add_new<ReloadingSystem>();
  remover<ShouldThrow>(g);
  g.add_new<HitMonsters>();
  remover<EnemyHitByFlower>(g);
  g.add_new<StartTeleportSystem>();
  g.add_new<ProcessTeleportationSystem>();
  g.add_new<RemoveAfterTeleportSystem>();
  remover<JumpToPortal>(g);
  g.add_new<ProcessSkullsUse>();
  remover<UseSkullEvent>(g);
  g.add_new<ProcessStatueUse>();
  remover<UseStatueEvent>(g);
  g.add_new<ProcessCompass>();
  g.add_new<BrotherAISystem>();
  g.add_new<ProcessBrotherTouch>();
  remover<BrotherTouch>(g);
  g.add_new<RopeThrowingSystem>();
  g.add_new<ProcessGrappling>();
  remover<HookCatchWall>(g);
  g.add_new<CancelRopeSystem>();
  g.add_new<RenderRopeSystem>();
  g.add_new<ProcessRopeForce>();
  remover<PlayerOnCrashingFloorEvent>(g);
  // Last in the group, so it runs after this frame's damage and item use; finish_frame then
  // handles the restart requests.
  g.add_new<ResetLevelOnDeath>();
  return game;
}
