#include "gameplay/damage.h"

void ApplyPressureDamage::process(Entity) {}

void ApplyMonsterDamage::process(Entity) {}

void ApplySpikesDamage::process(Entity) {}

void ApplyAllDamage::process(Entity) {}

void ResetLevelOnDeath::process(Entity) {}
