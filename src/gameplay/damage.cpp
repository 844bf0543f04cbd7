#include "gameplay/damage.h"

#include "ecs/checked.h"
#include "game/config.h"
#include "story/modal.h"

namespace {

// Causes of death, as the death screens are chosen from them.
constexpr int32_t kCauseMonster = 0;
constexpr int32_t kCausePressure = 1;
constexpr int32_t kCauseSpikes = 2;

void hurt(Entity player, double amount, int32_t cause) {
  player.add<Damage>({checked::to_f32(amount)});
  player.set<DeathCause>({cause});
}

// Pushes the player away from the contact, against its normal.
void push_away(Entity player, const Collision& record, double force) {
  player.add<PhysicsApplyForceRequest>({-record.normal_x * force, -record.normal_y * force, 0.0, 0.0, 0.0});
}

}  // namespace

void ApplyPressureDamage::process(Entity e) {
  const float per_second = checked::to_f32(game_config().pressure_damage);
  e.add<Damage>({per_second / 60.0f});
  e.set<DeathCause>({kCausePressure});
}

void ApplyMonsterDamage::process(Entity v) {
  const PlayerHitByEnemyEvent record = v.get<PlayerHitByEnemyEvent>();
  const Entity player{record.entity_a.id, world};
  const Entity enemy{record.entity_b.id, world};
  // A dying enemy neither hurts nor pushes.
  if (enemy.has<EnemyDying>()) return;
  const GameConfig& config = game_config();
  hurt(player, config.monster_damage, kCauseMonster);
  // Shown once per run; the frame waits until it is dismissed.
  show_modal(Modal::HitByMonster);
  push_away(player, record, config.monster_hit_force);
}

void ApplySpikesDamage::process(Entity v) {
  const PlayerOnSpikesEvent record = v.get<PlayerOnSpikesEvent>();
  const Entity player{record.entity_a.id, world};
  const GameConfig& config = game_config();
  hurt(player, config.spikes_damage, kCauseSpikes);
  push_away(player, record, config.spikes_jump);
}

void ApplyAllDamage::process(Entity e) {
  const float hp = e.get<Health>().hp;
  const float amount = e.get<Damage>().amount;
  e.set<Health>({hp - amount});
}

void ResetLevelOnDeath::process(Entity e) {
  if (e.get<Health>().hp < 0.0f) e.add<RestartLevel>();
}
