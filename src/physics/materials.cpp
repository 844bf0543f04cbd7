/*
 * Declares the physics materials and collision rules to the engine and builds the contact table
 * for reported pairs. initialize sends the engine settings, then walks the rows of setup_table in
 * order: material rows end in a Material call, while rule rows and helper rows both end in
 * declare_rule. That function informs the engine of the pair and, when the rule has an event,
 * records it in the maps. InitMaterialsSystem::init puts the finished maps on a new entity, where
 * the rest of the world can find them.
 */
#include "physics/materials.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "ecs/checked.h"
#include "engine/engine.h"
#include "game/config.h"

namespace collision_maps {
namespace {

// A material property: a tuning value, or a constant where no key is named.
struct Value {
  // A pointer to a GameConfig member, not a copied number: the table can be built without a
  // config, and of() reads the value when the material is declared.
  double GameConfig::*key = nullptr;
  double constant = 0;
  double of(const GameConfig& c) const { return key ? c.*key : constant; }
};
constexpr Value tuned(double GameConfig::*key) { return Value{key, 0}; }
constexpr Value fixed(double v) { return Value{nullptr, v}; }

// The spread and the radius are separate: the hook has radius 1 but spread 10, so changing one
// leaves the other's effect alone.
struct MaterialRow {
  int32_t number;
  Value weight;
  double spread;  // density = weight / spread / spread
  Value friction;
  Value elasticity;
  int32_t kind;
  double radius;
};

// A rule; `event` 0 declares it without entering a reported pair.
struct RuleRow {
  int32_t a;
  int32_t b;
  int32_t kind;
  int32_t event;
  // Stored in the ContactRule only. It does not reach the engine, and it has no effect when event
  // is 0.
  bool only_flagged;
};

// Lets a helper run at an exact place in the table, so the pairs it reports keep their position in
// the polling order.
struct HelperRow {
  void (*helper)(PhysicsCollisionMaps&, int32_t);
  int32_t material;
};

using Row = std::variant<MaterialRow, RuleRow, HelperRow>;

// The event value for "not reported". declare_rule compares against it, so an event whose type id
// were 0 would not be recorded.
constexpr int32_t kNone = 0;

// Weight 1 and spread 1 give each floor a density of 1; floors share the tuned floor friction and
// elasticity and differ in number and body kind.
MaterialRow floor_like(int32_t number, int32_t kind) {
  return {number, fixed(1.0), 1.0, tuned(&GameConfig::floor_friction), tuned(&GameConfig::floor_elastic), kind, 0.0};
}
// Friction and elasticity are fixed at 0.5 here. The player needs tuned ones and so has its own
// MaterialRow in the table.
MaterialRow mobile(int32_t number, double GameConfig::*weight, double spread, int32_t kind, double radius) {
  return {number, tuned(weight), spread, fixed(0.5), fixed(0.5), kind, radius};
}

// The whole declaration in engine call order. Materials are declared before
// the first rule that names them; the order of the reported pairs is the
// order in which ProcessCollisionsSystem polls them, so it is kept as is.
const std::vector<Row>& setup_table() {
  using namespace body_kind;
  using namespace rule_kind;
  // Built on the first call and reused afterwards. Moving a reported row changes the polling
  // order, and moving a material below a rule that names it breaks the declaration order.
  static const std::vector<Row> rows = {
      floor_like(material::floor, kStaticBody),
      floor_like(material::moving_floor, kKinematic),
      floor_like(material::crashing_floor, kStaticBody),
      floor_like(material::spikes_floor, kStaticBody),
      floor_like(material::enemy_waypoint, kStaticBody),
      floor_like(material::portal_in, kStaticBody),
      mobile(material::loot, &GameConfig::loot_weight, 10, kFreeBody, 10.0),
      mobile(material::enemy, &GameConfig::enemy_weight, 25, kCharacter, 25.0),
      mobile(material::ghost, &GameConfig::enemy_weight, 25, kCharacter, 25.0),
      MaterialRow{material::player, tuned(&GameConfig::player_weight), 20, tuned(&GameConfig::player_friction),
                  tuned(&GameConfig::player_elastic), kCharacter, 20.0},
      RuleRow{material::player, material::loot, kReported, ECS::type_id<PlayerHitLootEvent>, true},
      RuleRow{material::loot, material::floor, kSolid, kNone, false},
      RuleRow{material::enemy, material::floor, kSolid, kNone, false},
      RuleRow{material::player, material::floor, kSolidReported, ECS::type_id<PlayerOnFloorEvent>, false},
      RuleRow{material::player, material::moving_floor, kSolidReported, ECS::type_id<PlayerOnMovingFloorEvent>, false},
      RuleRow{material::player, material::crashing_floor, kSolidReported, ECS::type_id<PlayerOnCrashingFloorEvent>, false},
      RuleRow{material::player, material::spikes_floor, kSolidReported, ECS::type_id<PlayerOnSpikesEvent>, false},
      HelperRow{add_enemy, material::enemy},
      RuleRow{material::enemy, material::enemy_waypoint, kReported, ECS::type_id<EnemyOnWaypoint>, true},
      // The flower and the hook are as dense as loot, whatever their radius.
      mobile(material::flower, &GameConfig::loot_weight, 10, kFreeBody, 5.0),
      RuleRow{material::flower, material::floor, kSolid, kNone, false},
      HelperRow{add_flower_target, material::enemy},
      RuleRow{material::player, material::flower, kReported, ECS::type_id<PlayerHitLootEvent>, false},
      HelperRow{add_portal_user, material::player},
      HelperRow{add_portal_user, material::enemy},
      HelperRow{add_enemy, material::ghost},
      HelperRow{add_flower_target, material::ghost},
      RuleRow{material::ghost, material::ghost, kSolid, kNone, false},
      RuleRow{material::ghost, material::enemy, kSolid, kNone, false},
      // The brother is as dense as an enemy.
      mobile(material::brother, &GameConfig::enemy_weight, 25, kCharacter, 25.0),
      RuleRow{material::player, material::brother, kReported, ECS::type_id<BrotherTouch>, false},
      RuleRow{material::brother, material::ghost, kSolid, kNone, false},
      RuleRow{material::brother, material::enemy, kSolid, kNone, false},
      RuleRow{material::brother, material::loot, kReported, ECS::type_id<PlayerHitLootEvent>, false},
      RuleRow{material::brother, material::flower, kReported, ECS::type_id<PlayerHitLootEvent>, false},
      mobile(material::hook, &GameConfig::loot_weight, 10, kFreeBody, 1.0),
      RuleRow{material::hook, material::floor, kSolidReported, ECS::type_id<HookCatchWall>, false},
  };
  return rows;
}

// Declares the rule and, for a reported pair, enters it smaller material first.
void declare_rule(PhysicsCollisionMaps& maps, int32_t a, int32_t b, int32_t kind, int32_t event, bool only_flagged) {
  // The engine receives the pair as written in the row; only the key of the contact table is
  // sorted. For a = 7 and b = 3 the engine gets (7, 3) and the table gets {3, 7}, so a lookup must
  // also put the smaller number first.
  MaterialCollisions(a, b, kind);
  if (event != kNone) maps.contacts().insert(MaterialPair{std::min(a, b), std::max(a, b)}, ContactRule{event, only_flagged});
}

void declare_material(const MaterialRow& m, const GameConfig& c) {
  // Dividing twice divides by the square of the spread: weight 50 with spread 10 gives 50 / 10 /
  // 10 = 0.5. The spread must not be 0.
  const double density = m.weight.of(c) / m.spread / m.spread;
  Material(m.number, density, m.friction.of(c), m.elasticity.of(c), m.kind, m.radius);
}

}  // namespace

// Converts a setting to whole thousandths, dropping the rest toward zero: 0.75 gives 750 and
// -1.2345 gives -1234. The range test comes before the cast because casting an out-of-range double
// to an integer is undefined in C++.
int32_t thousandths(double value) {
  const double product = value * 1000.0;
  // NaN fails both comparisons, so the test is written to let only in-range values through.
  if (!(product >= -2147483648.0 && product <= 2147483647.0)) checked::overflow();
  return static_cast<int32_t>(std::trunc(product));
}

// Used for both the enemy and the ghost, so touching either one raises the same event for the
// player.
void add_enemy(PhysicsCollisionMaps& maps, int32_t enemy_material) {
  declare_rule(maps, material::player, enemy_material, rule_kind::kSolidReported, ECS::type_id<PlayerHitByEnemyEvent>,
               false);
}

// The pair is solid as well as reported, unlike the flower's contact with the player or the
// brother, which is reported only.
void add_flower_target(PhysicsCollisionMaps& maps, int32_t target_material) {
  declare_rule(maps, target_material, material::flower, rule_kind::kSolidReported, ECS::type_id<EnemyHitByFlower>,
               false);
}

// The rule kind is the reported one without the solid part, the same kind as for picking up loot.
void add_portal_user(PhysicsCollisionMaps& maps, int32_t user_material) {
  declare_rule(maps, user_material, material::portal_in, rule_kind::kReported, ECS::type_id<JumpToPortal>, false);
}

// Sends the settings first, then the table rows, and returns the filled maps. The config is read
// at this moment; tuning values changed later do not reach materials already declared.
PhysicsCollisionMaps initialize() {
  const GameConfig& c = game_config();
  EngineSet(physics_setting::kUnused, 0);
  EngineSet(physics_setting::kGravity, thousandths(c.gravity));
  // The engine is given the share that is kept, not the share that is lost: an air_friction of
  // 0.25 is sent as 750.
  EngineSet(physics_setting::kAirKeep, thousandths(1.0 - c.air_friction));

  PhysicsCollisionMaps maps;
  // Both maps are allocated before the loop, since the rows insert through contacts().
  maps.pairs = std::make_shared<ContactMap>();
  maps.extra = std::make_shared<ContactMap>();
  for (const Row& row : setup_table()) {
    if (const auto* m = std::get_if<MaterialRow>(&row)) {
      declare_material(*m, c);
    } else if (const auto* r = std::get_if<RuleRow>(&row)) {
      declare_rule(maps, r->a, r->b, r->kind, r->event, r->only_flagged);
    } else {
      // The only alternative left. If Row gained a fourth type, std::get would throw
      // std::bad_variant_access here until a branch was added.
      const HelperRow& h = std::get<HelperRow>(row);
      h.helper(maps, h.material);
    }
  }
  return maps;
}

}  // namespace collision_maps

// Each call declares everything again and creates another holder entity, so it is meant to run
// once per world.
void InitMaterialsSystem::init() {
  const Entity holder = world->new_entity();
  holder.set(collision_maps::initialize());
}
