/*
 * Runs the damage systems one at a time on a hand-built player and enemy, with contacts injected
 * as events instead of coming from physics. The pressure, monster and spikes systems each add
 * Damage entries and set the cause of death, ApplyAllDamage takes the entries off the health, and
 * ResetLevelOnDeath then looks at the result. Tests either run a whole frame or stop between
 * systems to inspect the entries and forces before end_frame clears them.
 */
#include <limits>

#include "app/engine_startup.h"
#include "app/program_reset.h"
#include "gameplay/damage.h"
#include "qv/headless.h"
#include "story/modal.h"
#include "support/gameplay_world.h"
#include "support/error_of.h"

namespace {

// The monster's first touch shows a story screen, so these run with the headless
// engine, whose close request lets every screen go after one frame.
class DamageTest : public GameplayWorld {
 protected:
  DamageTest() {
    qv::headless::reset();
    start_engine();
    apply_config();
    clear_shown_modals();
    qv::headless::set_frame_limit(1);
    player = world.new_entity();
    player.add<Health>({100.0f});
    player.add<TrackingCamera>();
    enemy = world.new_entity();
  }
  // The record of shown screens and the program globals outlive the fixture, so they are cleared
  // here as well; a leftover would hide the first-touch screen from a later test.
  ~DamageTest() override {
    clear_shown_modals();
    reset_program_globals();
  }

  // The damage part of one frame, in run order.
  void frame() {
    // Order matters: the sources come before the sum, and the death check follows it so that it
    // sees this frame's health. With several sources in one frame, the later one's cause stands.
    run<ApplyPressureDamage>();
    run<ApplyMonsterDamage>();
    run<ApplySpikesDamage>();
    run<ApplyAllDamage>();
    run<ResetLevelOnDeath>();
    end_frame();
  }
  float hp() { return player.get<Health>().hp; }
  int32_t cause() { return player.get<DeathCause>().cause; }

  Entity player, enemy;
};

TEST_F(DamageTest, MonsterHurtsPushesAndTellsOnce) {
  contact<PlayerHitByEnemyEvent>(player, enemy, 0.6, -0.8);
  run<ApplyMonsterDamage>();
  EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::HitByMonster)));
  const auto f = forces(player);
  ASSERT_EQ(f.size(), 1u);
  // The push runs against the contact normal at strength 1000: (0.6, -0.8) becomes (-600, 800).
  EXPECT_DOUBLE_EQ(f[0].fx, -600.0);
  EXPECT_DOUBLE_EQ(f[0].fy, 800.0);
  run<ApplyAllDamage>();
  EXPECT_EQ(hp(), 80.0f);
  EXPECT_EQ(cause(), 0);
  end_frame();

  // Two enemies at once: two hurts, two pushes, no second screen.
  const int64_t frames = qv::headless::frame();
  contact<PlayerHitByEnemyEvent>(player, enemy, 1.0, 0.0);
  contact<PlayerHitByEnemyEvent>(player, world.new_entity(), -1.0, 0.0);
  frame();
  // An unchanged engine frame count shows that no screen ran; health goes from 80 to 40 through
  // two hits of 20.
  EXPECT_EQ(qv::headless::frame(), frames);
  EXPECT_EQ(hp(), 40.0f);
}

TEST_F(DamageTest, DyingEnemyIsHarmless) {
  enemy.add<EnemyDying>();
  contact<PlayerHitByEnemyEvent>(player, enemy, 1.0, 0.0);
  frame();
  EXPECT_EQ(hp(), 100.0f);
  EXPECT_FALSE(player.has<DeathCause>());
  EXPECT_FALSE(modal_shown(static_cast<int32_t>(Modal::HitByMonster)));
}

TEST_F(DamageTest, SpikesThrowThePlayerAwayAndWinTheCause) {
  player.add<UnderPressure>();
  contact<PlayerOnSpikesEvent>(player, enemy, 0.0, 1.0);
  contact<PlayerHitByEnemyEvent>(player, enemy, 0.0, 1.0);
  run<ApplyPressureDamage>();
  run<ApplyMonsterDamage>();
  run<ApplySpikesDamage>();
  const auto d = all_of<Damage>(player);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].amount, 1.0f);
  EXPECT_EQ(d[1].amount, 20.0f);
  EXPECT_EQ(d[2].amount, 10.0f);
  // Spikes run last, so their cause replaces those of pressure and the monster. The total is 1 +
  // 20 + 10, which leaves 69.
  EXPECT_EQ(cause(), 2);
  const auto f = forces(player);
  // Pressure adds no force, so index 0 is the monster's push and index 1 the spikes'.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_DOUBLE_EQ(f[1].fx, -0.0);
  EXPECT_DOUBLE_EQ(f[1].fy, -700.0);  // straight up
  run<ApplyAllDamage>();
  EXPECT_EQ(hp(), 69.0f);
  end_frame();
  // From the side the push is horizontal.
  contact<PlayerOnSpikesEvent>(player, enemy, 1.0, 0.0);
  run<ApplySpikesDamage>();
  EXPECT_DOUBLE_EQ(forces(player)[0].fx, -700.0);
}

TEST_F(DamageTest, CrushingForASecondCostsThePressureDamage) {
  for (int i = 0; i < 60; ++i) {
    player.add<UnderPressure>();
    frame();
  }
  // Sixty frames at 60 / 60 = 1 each; the tolerance absorbs float rounding.
  EXPECT_NEAR(hp(), 40.0f, 1e-3f);
  EXPECT_EQ(cause(), 1);
  EXPECT_FALSE(player.has<RestartLevel>());
}

TEST_F(DamageTest, DeathOnlyBelowZero) {
  config.spikes_damage = 100;
  apply_config();
  contact<PlayerOnSpikesEvent>(player, enemy, 0.0, 1.0);
  frame();
  // Exactly zero still lives. NaN does too, as any ordered comparison with it is false, while -0.5
  // restarts the level.
  EXPECT_EQ(hp(), 0.0f);
  EXPECT_FALSE(player.has<RestartLevel>());
  player.set<Health>({std::numeric_limits<float>::quiet_NaN()});
  frame();
  EXPECT_FALSE(player.has<RestartLevel>());
  player.set<Health>({-0.5f});
  frame();
  EXPECT_TRUE(player.has<RestartLevel>());
}

TEST_F(DamageTest, NegativeDamageHealsUnclamped) {
  config.spikes_damage = -30;
  apply_config();
  contact<PlayerOnSpikesEvent>(player, enemy, 0.0, 1.0);
  frame();
  // 100 - (-30) = 130: nothing caps health at its starting value.
  EXPECT_EQ(hp(), 130.0f);
}

TEST_F(DamageTest, OutOfRangeDamageIsAnOverflowAndAddsNothing) {
  // 1e39 exceeds the largest float, about 3.4e38, although a sixtieth of it would fit, so the
  // range check applies to the value before the division. It throws before any entry or cause is
  // added.
  config.pressure_damage = 1e39;
  apply_config();
  player.add<UnderPressure>();
  EXPECT_EQ(error_of([&] { run<ApplyPressureDamage>(); }), "Arithmetic overflow");
  EXPECT_FALSE(player.has<Damage>());
  EXPECT_FALSE(player.has<DeathCause>());
}

}  // namespace
