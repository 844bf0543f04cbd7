#pragma once
// Physics materials, their contact rules and the table of reported material
// pairs. The materials are declared to the engine once, at start-up, by
// InitMaterialsSystem; the table tells ProcessCollisionsSystem which contacts
// become which collision events.
#include <cstdint>
#include <string_view>

#include "ecs/ecs.h"
#include "game/components.h"

// Material numbers: every body of the game is of exactly one.
namespace material {
inline constexpr int32_t player = 0;
inline constexpr int32_t brother = 1;
inline constexpr int32_t loot = 2;
inline constexpr int32_t hook = 3;
inline constexpr int32_t floor = 4;  // the ground: walls, platform tops, ramps
inline constexpr int32_t enemy = 5;  // skeletons
inline constexpr int32_t ghost = 6;
inline constexpr int32_t flower = 7;  // a thrown marigold
inline constexpr int32_t moving_floor = 8;
inline constexpr int32_t crashing_floor = 9;
inline constexpr int32_t enemy_waypoint = 10;
inline constexpr int32_t portal_in = 11;
inline constexpr int32_t spikes_floor = 12;
}  // namespace material

// How the engine moves a body of a material.
namespace body_kind {
inline constexpr int32_t kFreeBody = 0;
inline constexpr int32_t kStaticBody = 1;
inline constexpr int32_t kKinematic = 2;  // moved only by the velocity it is given
inline constexpr int32_t kCharacter = 3;  // free but kept upright
}  // namespace body_kind

// What a contact rule between two materials does: two bits.
namespace rule_kind {
inline constexpr int32_t kSolid = 1;
inline constexpr int32_t kReported = 2;
inline constexpr int32_t kSolidReported = 3;
}  // namespace rule_kind

// Engine settings written by the set-up.
namespace physics_setting {
inline constexpr int32_t kUnused = 10;
inline constexpr int32_t kGravity = 11;    // thousandths
inline constexpr int32_t kAirKeep = 12;   // velocity kept per step, thousandths
}  // namespace physics_setting

namespace collision_maps {

// Declares every engine setting, material and rule and returns the table of
// reported pairs. Reads the loaded tuning record.
PhysicsCollisionMaps initialize();

// The three helpers for materials that play one role against a fixed partner:
// each declares the rule and enters the reported pair.
void add_enemy(PhysicsCollisionMaps& maps, int32_t enemy_material);
void add_flower_target(PhysicsCollisionMaps& maps, int32_t target_material);
void add_portal_user(PhysicsCollisionMaps& maps, int32_t user_material);

// A value times 1000, cut toward zero; "Arithmetic overflow" outside Int32.
int32_t thousandths(double value);

}  // namespace collision_maps

// Declares the materials at the group's init; nothing per frame.
class InitMaterialsSystem final : public ECS::SystemOf<InitMaterialsSystem> {
 public:
  using ECS::SystemOf<InitMaterialsSystem>::SystemOf;
  std::string_view class_name() const override { return "InitMaterialsSystem"; }
  void init() override;
};
