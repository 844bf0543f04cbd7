#pragma once
// Damage, health and death.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"

class ApplyPressureDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyPressureDamage"; }
  void process(Entity e) override;
};

class ApplyMonsterDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyMonsterDamage"; }
  void process(Entity e) override;
};

class ApplySpikesDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplySpikesDamage"; }
  void process(Entity e) override;
};

class ApplyAllDamage : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ApplyAllDamage"; }
  void process(Entity e) override;
};

class ResetLevelOnDeath : public ECS::System {
 public:
  using ECS::System::System;
  std::string_view class_name() const override { return "ResetLevelOnDeath"; }
  void process(Entity e) override;
};
