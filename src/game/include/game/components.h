/*
 * Generates the component structs, their compile-time traits, two lookup tables and a variant from
 * one macro list, which is expanded again with another pair of macros for each product. The
 * expansions keep a component's C++ type, its list index and its type id in step, the id being the
 * index plus 1000. Contact rules carry such ids, and AnyComponent holds a value whose type is
 * picked at run time. The order of the sections matters: the traits need the structs, and the
 * variant needs both the traits and the counts.
 */
#pragma once
// The game's component catalogue: every component type, its pool index, its
// kinds and its fields, from the one list below. Adding a type is one line.
// Components are plain value records; all behaviour lives in systems. Type ids
// are fixed (data such as the contact rules names them).
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ecs/catalogue.h"
#include "ecs/component.h"
#include "ecs/ecs.h"
#include "ecs/entity.h"

// ---- Field types shared by several components --------------------------------

// Engine sprite resource; only the resource number matters to the game.
struct SpriteHandle {
  int32_t resource = 0;
  friend bool operator==(const SpriteHandle&, const SpriteHandle&) = default;
};

// One tile cell of the level map.
struct TileCell {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TileCell&, const TileCell&) = default;
};

// One point of a polygon shape.
struct PolyPoint {
  double x = 0;
  double y = 0;
  // Compares the coordinates exactly, with no tolerance: a point at 0.1 + 0.2 is not equal to one
  // at 0.3.
  friend bool operator==(const PolyPoint&, const PolyPoint&) = default;
};

// The record of one contact, as the engine reports it.
struct Collision {
  // Every member has a default, so a record can be made empty and filled field by field. The
  // collision components inherit these members and add none of their own.
  Entity entity_a{};
  Entity entity_b{};
  bool flag = false;
  double value0 = 0;
  double value1 = 0;
  double normal_x = 0;
  double normal_y = 0;
  double magnitude = 0;
  double value5 = 0;
  double value6 = 0;
};

// Key of the contact table: two material numbers, the smaller first.
struct MaterialPair {
  // Nothing here sorts the two numbers. {5, 2} and {2, 5} compare unequal, so a caller has to
  // order them the same way before both insert and find, or the lookup misses.
  int32_t material_a = 0;
  int32_t material_b = 0;
  friend bool operator==(const MaterialPair&, const MaterialPair&) = default;
};

// What a reported material pair turns into.
struct ContactRule {
  // Holds 1000 plus the catalogue index: 1061 stands for PlayerHitLootEvent, which is entry 61.
  // The default 0 lies below every component id and so names no event.
  int32_t event = 0;  // component type id of the collision event to create
  bool only_flagged = false;
  friend bool operator==(const ContactRule&, const ContactRule&) = default;
};

// Insertion-ordered map; inserting a present key replaces its value in place.
class ContactMap {
 public:
  using Entry = std::pair<MaterialPair, ContactRule>;
  // Scans for the key before appending, which keeps keys unique. Inserting {1, 2}, then {3, 4},
  // then {1, 2} again leaves two entries, with {1, 2} still first but carrying the newest rule.
  void insert(MaterialPair key, ContactRule value) {
    for (auto& e : entries_)
      if (e.first == key) {
        e.second = value;
        return;
      }
    entries_.emplace_back(key, value);
  }
  // Returns null when the pair has no rule, so the result needs a check before use. The pointer
  // leads into the vector: replacing a rule leaves it valid and shows the new value, but appending
  // a new key may reallocate the storage and leave it dangling.
  const ContactRule* find(MaterialPair key) const {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // Counts distinct keys, not calls to insert, because a repeated key adds no entry.
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Iteration is read-only and runs in the order in which keys were first inserted. An insert
  // during a loop may invalidate the iterators.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  // A flat vector rather than a hash map, so both insert and find take time proportional to the
  // number of entries.
  std::vector<Entry> entries_;
};

// ---- The catalogue -----------------------------------------------------------
// X(index, Name, kinds, (fields)) for a record with its own fields;
// C(index, Name, kinds) for the collision records, which carry the contact.
#define QV_COMPONENTS(X, C)                                                                                      \
  X(0, RenderSprite, ECS::kPlain, (SpriteHandle sprite{}; float offset_x = 0; float offset_y = 0;))              \
  X(1, RenderTile, ECS::kMultiple,                                                                               \
    (int32_t tileset = 0; int32_t frame = 0; float offset_x = 0; float offset_y = 0;))                          \
  X(2, RenderPosition, ECS::kPlain, (float x = 0; float y = 0;))                                                 \
  X(3, RenderRotation, ECS::kPlain, (float angle = 0;))                                                          \
  X(4, RenderScale, ECS::kPlain, (float x = 0; float y = 0;))                                                    \
  X(5, RenderLayer, ECS::kPlain, (int32_t layer = 0;))                                                           \
  X(6, RenderColor, ECS::kPlain, (uint32_t color = 0;))                                                          \
  X(7, CameraPosition, ECS::kSingleton,                                                                          \
    (float x = 0; float y = 0; float zoom_x = 0; float zoom_y = 0; float rotation = 0;))                        \
  X(8, InvertDebugRender, ECS::kTag | ECS::kSingleFrame, ())                                                     \
  X(9, TrackingCamera, ECS::kTag, ())                                                                            \
  X(10, GameState, ECS::kSingleton, (int32_t tick = 0;))                                                         \
  X(11, GameLevel, ECS::kSingleton, (int32_t level = 0;))                                                        \
  X(12, CheckStand, ECS::kTag, ())                                                                               \
  X(13, IsStanding, ECS::kTag, ())                                                                               \
  X(14, IsCrawling, ECS::kTag, ())                                                                               \
  X(15, IsOnRamp, ECS::kTag, ())                                                                                 \
  X(16, UnderPressure, ECS::kTag | ECS::kSingleFrame, ())                                                        \
  X(17, RelativeSpeed, ECS::kSingleFrame, (double vx = 0; double vy = 0;))                                       \
  X(18, PlayerSpeed, ECS::kPlain, (double vx = 0; double vy = 0;))                                               \
  X(19, IsMovingPlatform, ECS::kPlain,                                                                           \
    (bool horizontal = false; float min = 0; float max = 0; double speed_x = 0; double speed_y = 0;))           \
  X(20, ReceiveMoveEvents, ECS::kTag, ())                                                                        \
  X(21, MovePlayerEvent, ECS::kSingleFrame, (int32_t direction = 0;))                                            \
  X(22, JumpPlayerEvent, ECS::kTag | ECS::kSingleFrame, ())                                                      \
  X(23, JumpPlayerAccumulator, ECS::kPlain, (double force = 0;))                                                 \
  X(24, PartOfLevel, ECS::kTag, ())                                                                              \
  X(25, LookDirection, ECS::kPlain, (bool left = false;))                                                        \
  X(26, PlayerAnimation, ECS::kPlain, (int32_t frame = 0; int32_t timer = 0;))                                   \
  X(27, DeathCause, ECS::kPlain, (int32_t cause = 0;))                                                           \
  X(28, Health, ECS::kPlain, (float hp = 0;))                                                                    \
  X(29, Damage, ECS::kMultiple, (float amount = 0;))                                                             \
  X(30, ShowHealth, ECS::kTag, ())                                                                               \
  X(31, DamagedTimer, ECS::kPlain, (int32_t ticks = 0;))                                                         \
  X(32, SkeletonAnimation, ECS::kPlain, (int32_t frame = 0; int32_t timer = 0;))                                 \
  X(33, SkeletonAI, ECS::kPlain, (int32_t direction = 0; int32_t last_turn_tick = 0;))                           \
  X(34, SkeletonWaypoint, ECS::kPlain, (int32_t direction = 0;))                                                 \
  X(35, EnemyDying, ECS::kTag, ())                                                                               \
  X(36, EnemyDead, ECS::kTag, ())                                                                                \
  X(37, GhostAnimation, ECS::kPlain, (int32_t frame = 0; int32_t timer = 0;))                                    \
  X(38, GhostAI, ECS::kTag, ())                                                                                  \
  X(39, InitialPosition, ECS::kPlain, (double x = 0; double y = 0;))                                             \
  X(40, Inventory, ECS::kSingleton,                                                                              \
    (int32_t statues = 0; int32_t skulls = 0; int32_t flowers = 0; bool compass = false; int32_t rope = 0;))    \
  X(41, WillBeLootable, ECS::kPlain, (int32_t kind = 0; int32_t ready_tick = 0;))                                \
  X(42, Lootable, ECS::kPlain, (int32_t kind = 0;))                                                              \
  X(43, ThrowDelay, ECS::kPlain, (int32_t ticks = 0;))                                                           \
  X(44, ShouldThrow, ECS::kSingleFrame,                                                                          \
    (double target_x = 0; double target_y = 0; int32_t delay = 0; int32_t material = 0; double speed = 0;))     \
  X(45, InterestingPoints, ECS::kSingleton, (std::shared_ptr<std::vector<TileCell>> points;))                    \
  X(46, UseSkullEvent, ECS::kTag | ECS::kSingleFrame, ())                                                        \
  X(47, UseStatueEvent, ECS::kTag | ECS::kSingleFrame, ())                                                       \
  X(48, CompassTarget, ECS::kTag, ())                                                                            \
  X(49, Teleportable, ECS::kTag, ())                                                                             \
  X(50, OneSideTeleportable, ECS::kTag, ())                                                                      \
  X(51, Teleport, ECS::kPlain, (double target_x = 0; double target_y = 0; bool one_sided = false;))              \
  X(52, FinalPortal, ECS::kTag, ())                                                                              \
  X(53, IsTeleporting, ECS::kPlain, (double target_x = 0; double target_y = 0;))                                 \
  X(54, AfterTeleport, ECS::kPlain, (double x = 0; double y = 0;))                                               \
  X(55, SavedPhysicsMaterial, ECS::kPlain, (int32_t material = 0;))                                              \
  X(56, BrotherAI, ECS::kPlain, (bool seeks_loot = false; bool reached_loot = false;))                           \
  X(57, MarkedByBrother, ECS::kTag, ())                                                                          \
  X(58, RopeUser, ECS::kTag, ())                                                                                 \
  X(59, RopeGrapple, ECS::kTag, ())                                                                              \
  C(60, CollisionComponent, ECS::kPlain)                                                                         \
  C(61, PlayerHitLootEvent, ECS::kSingleFrame)                                                                   \
  C(62, PlayerOnFloorEvent, ECS::kSingleFrame)                                                                   \
  C(63, PlayerOnCrashingFloorEvent, ECS::kSingleFrame)                                                           \
  C(64, PlayerOnMovingFloorEvent, ECS::kSingleFrame)                                                             \
  C(65, PlayerOnSpikesEvent, ECS::kSingleFrame)                                                                  \
  C(66, PlayerHitByEnemyEvent, ECS::kSingleFrame)                                                                \
  C(67, EnemyOnWaypoint, ECS::kSingleFrame)                                                                      \
  C(68, EnemyHitByFlower, ECS::kSingleFrame)                                                                     \
  C(69, JumpToPortal, ECS::kSingleFrame)                                                                         \
  C(70, BrotherTouch, ECS::kSingleFrame)                                                                         \
  C(71, HookCatchWall, ECS::kSingleFrame)                                                                        \
  X(72, PhysicsCollisionMaps, ECS::kSingleton,                                                                   \
    (std::shared_ptr<ContactMap> pairs; std::shared_ptr<ContactMap> extra;                                      \
     ContactMap& contacts() const { return *pairs; }))                                                           \
  X(73, PhysicsBodyComponent, ECS::kPlain, (int32_t material = 0; int32_t body = 0;))                            \
  X(74, PhysicsBodyAddRequest, ECS::kSingleFrame, (int32_t material = 0; double x = 0; double y = 0;))           \
  X(75, PhysicsBodyRemoveRequest, ECS::kSingleFrame, (bool destroy_entity = false;))                             \
  X(76, PhysicsPositionComponent, ECS::kPlain,                                                                   \
    (int32_t mode = 0; double x = 0; double y = 0; double vx = 0; double vy = 0; double angle = 0;              \
     double v6 = 0;))                                                                                            \
  X(77, PhysicsPositionRequest, ECS::kMultiple | ECS::kSingleFrame,                                              \
    (int32_t mode = 0; double x = 0; double y = 0; double vx = 0; double vy = 0; double angle = 0;              \
     double v6 = 0; std::array<bool, 6> flags{};))                                                               \
  X(78, PhysicsApplyForceRequest, ECS::kMultiple | ECS::kSingleFrame,                                            \
    (double fx = 0; double fy = 0; double v2 = 0; double v3 = 0; double v4 = 0;))                               \
  X(79, PhysicsApplyControlRequest, ECS::kSingleFrame, (double v0 = 0; double v1 = 0; double v2 = 0; double v3 = 0;)) \
  X(80, PhysicsApplyControl, ECS::kPlain, (double v0 = 0; double v1 = 0; double v2 = 0; double v3 = 0;))         \
  X(81, PhysicsAddCircleShapeRequest, ECS::kMultiple | ECS::kSingleFrame, (double x = 0; double y = 0; double radius = 0;)) \
  X(82, PhysicsAddBoxShapeRequest, ECS::kMultiple | ECS::kSingleFrame,                                           \
    (double x1 = 0; double y1 = 0; double x2 = 0; double y2 = 0;))                                              \
  X(83, PhysicsAddLineShapeRequest, ECS::kMultiple | ECS::kSingleFrame,                                          \
    (double x1 = 0; double y1 = 0; double x2 = 0; double y2 = 0;))                                              \
  X(84, PhysicsAddPolyShapeRequest, ECS::kMultiple | ECS::kSingleFrame,                                          \
    (std::shared_ptr<std::vector<PolyPoint>> points;))                                                           \
  X(85, QuitEvent, ECS::kTag, ())                                                                                \
  X(86, NextLevel, ECS::kTag, ())                                                                                \
  X(87, RestartLevel, ECS::kTag, ())

// Removes the parentheses around a field list. The list needs them because a comma inside it, as
// in std::array<bool, 6>, would otherwise split it into several macro arguments. Written directly
// before a parenthesised F, this name becomes a macro call whose result is the bare declarations;
// an empty () gives an empty struct.
#define QV_STRIP_PARENS(...) __VA_ARGS__
// The index and kinds are accepted but unused here, since every expansion has to take the same
// arguments. The structs must stay aggregates, because code such as GameState{.tick = 0} uses
// designated initialisers; a constructor in a field list would break that, while a plain member
// function does not.
#define QV_DECLARE_RECORD(I, N, K, F) \
  struct N {                          \
    QV_STRIP_PARENS F                 \
  };
// Each collision record is its own type with the same data, so a Collision can be copied into any
// of them as its base part. The inherited members cannot be named by designated initialisers in
// the derived type.
#define QV_DECLARE_COLLISION(I, N, K) \
  struct N : Collision {};
// Declares the structs in the global namespace, where the traits below look for them as ::N.
// Records that hold a shared_ptr copy only the pointer, so copies of InterestingPoints share one
// vector. Those pointers start out null, and PhysicsCollisionMaps::contacts dereferences pairs
// without a check, so pairs must be set before it is called.
QV_COMPONENTS(QV_DECLARE_RECORD, QV_DECLARE_COLLISION)
#undef QV_DECLARE_RECORD
#undef QV_DECLARE_COLLISION

// Counted from the list itself; the figures the game is built around stay fixed.
#define QV_COUNT_ONE(I, N, K) +1
#define QV_COUNT_ONE_RECORD(I, N, K, F) +1
#define QV_COUNT_NONE_RECORD(I, N, K, F)
inline constexpr int32_t kComponentCount = 0 QV_COMPONENTS(QV_COUNT_ONE_RECORD, QV_COUNT_ONE);
// The collision base and the events that share its value record.
inline constexpr int32_t kCollisionRecordCount = 0 QV_COMPONENTS(QV_COUNT_NONE_RECORD, QV_COUNT_ONE);
#undef QV_COUNT_ONE
#undef QV_COUNT_ONE_RECORD
#undef QV_COUNT_NONE_RECORD
// Leaves out the base record: the list has 12 C entries, at indices 60 to 71, of which 11 are
// events.
inline constexpr int32_t kCollisionEventCount = kCollisionRecordCount - 1;
// The count is 76 X entries plus 12 C entries. A new type appended at the end would take index 88
// and type id 1088, and needs this figure and the variant size below raised with it. Inserting one
// earlier shifts the index and id of every entry after it, which changes the meaning of ids stored
// in data.
static_assert(kComponentCount == 88, "the game knows exactly 88 component types");
// Fails when a C entry is added or removed without this figure being changed too.
static_assert(kCollisionEventCount == 11, "CollisionComponent is the base of eleven collision events");
// Type ids are consecutive in catalogue order; the id just below the first
// belongs to the base type of all components and names no pool.
inline constexpr int32_t kComponentIdBase = 1000;
// Evaluates to 999, one below the id of RenderSprite, the entry at index 0.
inline constexpr int32_t kBaseComponentTypeId = kComponentIdBase - 1;

// Left without a general definition, so asking for an index that has no entry stops compilation
// instead of yielding some default type.
template <int32_t I>
struct ComponentAt;

// Ties the three ways of naming a component together: for GameState, index is 10, type_id is 1010
// and name is "GameState", while ComponentAt<10>::type leads back from the index to the struct.
// Two entries with the same index would define ComponentAt<I> twice, which the compiler rejects.
#define QV_TRAITS(I, N, K)                                     \
  template <>                                                  \
  struct ECS::ComponentTraits<::N> {                           \
    static constexpr int32_t index = I;                        \
    static constexpr int32_t type_id = kComponentIdBase + I;   \
    static constexpr uint32_t kinds = (K);                     \
    static constexpr std::string_view name = #N;               \
  };                                                           \
  template <>                                                  \
  struct ComponentAt<I> {                                      \
    using type = ::N;                                          \
  };
// Drops the field list, so records and collision types get their traits from the same body.
#define QV_TRAITS_RECORD(I, N, K, F) QV_TRAITS(I, N, K)
// Has to come after the structs are declared and before anything reads a trait, because a template
// cannot be specialised once it has been implicitly instantiated for that type.
QV_COMPONENTS(QV_TRAITS_RECORD, QV_TRAITS)
#undef QV_TRAITS_RECORD
#undef QV_TRAITS

// The collision records lie together, the base first.
inline constexpr int32_t kCollisionBaseIndex = ECS::ComponentTraits<CollisionComponent>::index;
// The variant below leaves out exactly this index, so a shift of the base record would also shift
// the numbering of its alternatives.
static_assert(kCollisionBaseIndex == 60, "CollisionComponent is component 60");
// Checks that the last event sits at 60 + 11 = 71. A non-collision entry slipped in among the
// events, with later indices moved up, would put HookCatchWall at 72 and fail here.
static_assert(ECS::ComponentTraits<HookCatchWall>::index == kCollisionBaseIndex + kCollisionEventCount);

// The trailing comma belongs to each element; the one after the last is allowed in a braced list.
#define QV_NAME_ENTRY(I, N, K) std::string_view(#N),
#define QV_NAME_ENTRY_RECORD(I, N, K, F) QV_NAME_ENTRY(I, N, K)
// Elements are placed by their position in the list, not by the index written in the entry.
// kComponentNames[10] is "GameState" only because the entries stand in index order, so a new one
// must go where its number says. The views point at string literals and stay valid for the whole
// run.
inline constexpr std::array<std::string_view, kComponentCount> kComponentNames = {
    QV_COMPONENTS(QV_NAME_ENTRY_RECORD, QV_NAME_ENTRY)};
#undef QV_NAME_ENTRY_RECORD
#undef QV_NAME_ENTRY

// The cast encloses the complete flag expression, so an entry that combines two kinds still gives
// one number.
#define QV_KIND_ENTRY(I, N, K) static_cast<uint32_t>(K),
#define QV_KIND_ENTRY_RECORD(I, N, K, F) QV_KIND_ENTRY(I, N, K)
// Filled by position in the same way as the names, so one index reads both tables: element 77
// holds kMultiple and kSingleFrame combined, for PhysicsPositionRequest.
inline constexpr std::array<uint32_t, kComponentCount> kComponentKinds = {
    QV_COMPONENTS(QV_KIND_ENTRY_RECORD, QV_KIND_ENTRY)};
#undef QV_KIND_ENTRY_RECORD
#undef QV_KIND_ENTRY

// The table the game's worlds are built over.
const ECS::Catalogue& game_catalogue();

// A world over the game's catalogue.
class GameWorld final : public ECS::World {
 public:
  // Adds no state to the base world; it only fixes which catalogue the world is constructed with.
  GameWorld() : ECS::World(game_catalogue()) {}
};

// ---- A component value of any type -------------------------------------------

namespace catalogue_detail {
// Every catalogue index except the collision base, which never stands alone as a value.
template <size_t... Is>
auto any_variant(std::index_sequence<Is...>)
    -> std::variant<typename ComponentAt<(static_cast<int32_t>(Is) < kCollisionBaseIndex
                                              ? static_cast<int32_t>(Is)
                                              : static_cast<int32_t>(Is) + 1)>::type...>;
}  // namespace catalogue_detail

using AnyComponentVariant = decltype(catalogue_detail::any_variant(std::make_index_sequence<kComponentCount - 1>{}));
// From the base record on, a position in the variant is not a component index. Positions 0 to 59
// match the index, but position 60 holds component 61 and position 86 holds component 87, so
// HookCatchWall, component 71, is alternative 70. Code that turns value.index() into a type id has
// to add that missing step. The function above serves only inside decltype and therefore needs no
// body.
static_assert(std::variant_size_v<AnyComponentVariant> == 87, "87 component types can be set by value");

// Holds one value of any settable type, in place.
struct AnyComponent {
  // Owns the component by value; for a record with a shared_ptr field, a copy still shares what
  // the pointer leads to.
  AnyComponentVariant value;

  // Yields a default RenderSprite, the variant's first alternative, and not an empty state. A
  // default-constructed AnyComponent therefore cannot serve as a "no component" mark.
  AnyComponent() = default;
  // Not explicit, so a plain component can be passed where an AnyComponent is expected, as in the
  // second argument of set_any. The condition shuts out AnyComponent itself: without it, copying a
  // non-const AnyComponent would prefer this template over the copy constructor and try to store
  // the wrapper inside its own variant.
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, AnyComponent>>>
  AnyComponent(T&& v) : value(std::forward<T>(v)) {}

  // Depends on the alternative held at the time of the call, so assigning another component type
  // to value changes the answer.
  int32_t type_id() const;
};

// A collision event of a type known only at run time (the contact table names it).
// Fails with "unregistered component type: ..." for an id that is not one of the eleven events.
AnyComponent make_collision_event(int32_t event_type_id, const Collision& record);

// Sets a component value whose type is known only at run time.
Entity set_any(Entity e, const AnyComponent& value);
