/*
 * Holds, as data, which components select the entities of a system, and turns one such row into a
 * Filter. A system's class name leads through system_filter_row() to its row, and build_filter()
 * then replays the row's lists on a Filter for a given world. The rows carry component type ids
 * and no world, so one table serves every World. A name without a row yields null, which has to be
 * ruled out before build_filter(), since that takes a reference.
 */
#include "ecs/system_filters.h"

namespace ECS {

namespace {
// Keeps the ids in the order the types are written. The braces pick vector's initializer-list
// constructor, so a single id gives a one-element vector rather than that many zeros.
template <class... T>
std::vector<int32_t> ids() {
  return {type_id<T>...};
}
}  // namespace

// Built on the first call and constant until the program ends, so pointers to its rows stay valid.
// The name in a row is the lookup key: renaming a system's class means changing its row too, or
// the lookup finds nothing.
const std::vector<SystemFilterRow>& system_filter_table() {
  // class, all_of, any_of group, exclude, group added first
  static const std::vector<SystemFilterRow> table = {
      // BasicSystems
      {"RenderSystem", ids<RenderPosition>(), ids<RenderSprite, RenderTile>(), {}},
      // PhysicSystems
      {"PhysicsAddBodySystem", ids<PhysicsBodyAddRequest>(), {}, {}},
      {"PhysicsRemoveBodySystem", ids<PhysicsBodyRemoveRequest, PhysicsBodyComponent>(), {}, {}},
      {"PhysicsProcessPositionsSystem", ids<PhysicsBodyComponent>(),
       ids<PhysicsPositionComponent, PhysicsPositionRequest>(), {}, true},
      {"PhysicsProcessForcesSystem", ids<PhysicsApplyForceRequest, PhysicsBodyComponent>(), {}, {}},
      {"PhysicsProcessControlSystem", ids<PhysicsBodyComponent>(), ids<PhysicsApplyControlRequest, PhysicsApplyControl>(),
       {}, true},
      {"PhysicsAddCircleShapesSystem", ids<PhysicsAddCircleShapeRequest, PhysicsBodyComponent>(), {}, {}},
      {"PhysicsAddBoxShapesSystem", ids<PhysicsAddBoxShapeRequest, PhysicsBodyComponent>(), {}, {}},
      {"PhysicsAddLineShapesSystem", ids<PhysicsAddLineShapeRequest, PhysicsBodyComponent>(), {}, {}},
      {"PhysicsAddPolyShapesSystem", ids<PhysicsAddPolyShapeRequest, PhysicsBodyComponent>(), {}, {}},
      // GameSystems
      {"ReactPlayerSystem", ids<ReceiveMoveEvents>(), {}, {}},
      {"TurnPlayerSystem", ids<MovePlayerEvent, LookDirection>(), {}, {}},
      {"MovePlayerSystem", ids<PhysicsBodyComponent, PlayerSpeed>(), {}, {}},
      {"JumpPlayerSystem", ids<JumpPlayerEvent, PhysicsBodyComponent>(), ids<JumpPlayerAccumulator, IsStanding>(), {}},
      {"ResetJumpPlayerSystem", ids<JumpPlayerAccumulator>(), {}, ids<JumpPlayerEvent>()},
      {"SyncPositionWithPhysicsSystem", ids<PhysicsPositionComponent>(), ids<RenderPosition, RenderRotation>(), {}},
      {"TrackCameraSystem", ids<TrackingCamera>(), ids<RenderPosition, RenderRotation>(), {}},
      {"ProcessMovingFloorSystem", ids<PlayerOnMovingFloorEvent>(), {}, {}},
      {"CalculatePlayerSpeed", ids<CheckStand, PhysicsPositionComponent>(), {}, {}},
      {"LandFloorSystem", ids<PlayerOnFloorEvent>(), {}, {}},
      {"FromFloorSystem", ids<CheckStand, IsStanding, PlayerSpeed>(), {}, {}},
      {"AnimatePlayerSystem", ids<CheckStand, PlayerSpeed, PlayerAnimation>(), {}, {}},
      {"ApplyPlayerAnimationSystem", ids<PlayerAnimation, RenderTile>(), {}, {}},
      {"RenderTurnedPlayerSystem", ids<LookDirection, RenderScale>(), {}, {}},
      {"MovingPlatformsSystem", ids<IsMovingPlatform>(), {}, {}},
      {"ApplyPressureDamage", ids<UnderPressure, Health>(), {}, {}},
      {"ApplyMonsterDamage", ids<PlayerHitByEnemyEvent>(), {}, {}},
      {"ApplySpikesDamage", ids<PlayerOnSpikesEvent>(), {}, {}},
      {"ApplyAllDamage", ids<Damage, Health>(), {}, {}},
      {"ShowDamageSystem", ids<RenderColor, Health, DamagedTimer>(), {}, ids<IsTeleporting>()},
      {"ShowHPBarSystem", ids<ShowHealth, Health>(), {}, {}},
      {"SkeletonAnimationSystem", ids<SkeletonAnimation, RenderTile>(), {}, ids<EnemyDead>()},
      {"SkeletonTurnOnWaypoint", ids<EnemyOnWaypoint>(), {}, {}},
      {"SkeletonAISystem", ids<SkeletonAI, PhysicsBodyComponent, PhysicsPositionComponent>(), {},
       ids<EnemyDying, EnemyDead>()},
      {"GhostAnimationSystem", ids<GhostAnimation, RenderTile>(), {}, ids<EnemyDead>()},
      {"GhostAISystem", ids<GhostAI, PhysicsBodyComponent, PhysicsPositionComponent>(), {}, {}},
      {"MakeSomethingLootable", ids<WillBeLootable>(), {}, {}},
      {"RemoveLootOnHitSystem", ids<PlayerHitLootEvent>(), {}, {}},
      {"ThrowingSystem", ids<ShouldThrow, RenderPosition>(), {}, ids<ThrowDelay>()},
      {"ReloadingSystem", ids<ThrowDelay>(), {}, {}},
      {"HitMonsters", ids<EnemyHitByFlower>(), {}, {}},
      {"StartTeleportSystem", ids<JumpToPortal>(), {}, {}},
      {"ProcessTeleportationSystem", ids<IsTeleporting>(), {}, {}},
      {"RemoveAfterTeleportSystem", ids<AfterTeleport, RenderPosition>(), {}, {}},
      {"ProcessSkullsUse", ids<UseSkullEvent>(), {}, {}},
      {"ProcessStatueUse", ids<UseStatueEvent>(), {}, {}},
      {"ProcessCompass", ids<CompassTarget>(), {}, {}},
      {"BrotherAISystem", ids<BrotherAI, PhysicsBodyComponent, PhysicsPositionComponent>(), {}, {}},
      {"ProcessBrotherTouch", ids<BrotherTouch>(), {}, {}},
      {"ProcessGrappling", ids<HookCatchWall>(), {}, {}},
      {"RenderRopeSystem", ids<RopeUser>(), {}, {}},
      {"ProcessRopeForce", ids<RopeGrapple>(), {}, {}},
      {"ResetLevelOnDeath", ids<Health, TrackingCamera>(), {}, {}},
  };
  return table;
}

// Scans from the top and returns the first row whose name matches exactly, case included, so a
// second row with the same name would never be reached. The pointer refers into the static table;
// the caller does not own it.
const SystemFilterRow* system_filter_row(std::string_view class_name) {
  for (const SystemFilterRow& row : system_filter_table())
    if (row.class_name == class_name) return &row;
  return nullptr;
}

// Empty lists add no condition, so ReactPlayerSystem's row makes a single all_of call.
// JumpPlayerSystem's row gives all_of and then any_of, PhysicsProcessPositionsSystem's gives
// any_of and then all_of, and exclude comes last in either case.
Filter build_filter(const SystemFilterRow& row, World& world) {
  Filter f(world);
  // The two any_of lines test opposite values of the flag, so the group is added at most once.
  if (row.any_of_first && !row.any_of.empty()) f.any_of(row.any_of);
  if (!row.all_of.empty()) f.all_of(row.all_of);
  if (!row.any_of_first && !row.any_of.empty()) f.any_of(row.any_of);
  if (!row.exclude.empty()) f.exclude(row.exclude);
  return f;
}

}  // namespace ECS
