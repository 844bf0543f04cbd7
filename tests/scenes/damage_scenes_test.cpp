// Hurt and death in the real physics world: crushing, spikes, a skeleton's
// touch, the statuette's rescue and the end of the game.
#include <cmath>

#include "story/modal_texts.h"
#include "support/scene_fixture.h"

namespace {

class DamageScene : public Scene {};

TEST_F(DamageScene, PlatformComingDownCrushesThePlayer) {
  start("crush");
  int squeezed = 0;
  float hp = 100.0f;
  for (int f = 0; f < 400; ++f) {
    ASSERT_TRUE(frame());
    const float now = snap().hp;
    // Exactly the frames with a crushing contact cost pressure_damage / 60 each.
    if (last_magnitude > 1e7) {
      // Counted so that the check after the loop fails if the platform hardly ever pressed on him;
      // without it, a run with no crushing would pass on the else branch alone.
      ++squeezed;
      EXPECT_FLOAT_EQ(hp - now, static_cast<float>(game_config().pressure_damage) / 60.0f) << "frame " << f;
      EXPECT_EQ(player().get<DeathCause>().cause, 1);
    } else {
      EXPECT_EQ(now, hp) << "frame " << f;
    }
    // Carrying the health over makes each comparison cover a single frame's loss, not the total
    // since the start.
    hp = now;
  }
  EXPECT_GT(squeezed, 5);
  EXPECT_TRUE(player().get_if<PlayerSpeed>().has_value());
}

TEST_F(DamageScene, SpikesHurtAndThrowThePlayerClear) {
  start("spikes");
  keys("", true);
  const double spike_top = 8.5 * T;
  float hp = 100.0f;
  int hits = 0, landings = 0;
  bool touching = false;
  // y grows downward, so the highest point is the smallest y. The huge start value makes the final
  // check fail if he never leaves the spikes after a landing.
  double highest_after = 1e18;
  for (int f = 0; f < 150; ++f) {
    ASSERT_TRUE(frame());
    const Snap s = snap();
    if (spike_contacts > 0) {
      ++hits;
      // Only the first frame of an unbroken run of contact counts as a landing, while hits counts
      // every contact frame; touching holds the previous frame's state for this.
      if (!touching) ++landings;
      EXPECT_FLOAT_EQ(hp - s.hp, static_cast<float>(spike_contacts * game_config().spikes_damage));
      EXPECT_EQ(player().get<DeathCause>().cause, 2);
      // One force per contact, and a fatal check because the next lines index the first force.
      ASSERT_EQ(s.forces.size(), static_cast<size_t>(spike_contacts));
      EXPECT_LT(s.forces[0].fy, -0.9 * game_config().spikes_jump) << "thrown up";
      EXPECT_LT(std::fabs(s.forces[0].fx), 0.2 * game_config().spikes_jump);
    } else if (landings > 0) {
      highest_after = std::min(highest_after, s.body.y);
    }
    touching = spike_contacts > 0;
    hp = s.hp;
  }
  EXPECT_GE(landings, 2);
  // An average over the landings: two landings allow at most ten contact frames together.
  EXPECT_LE(hits, 5 * landings) << "each landing is short";
  EXPECT_LT(highest_after, spike_top - 2 * T) << "clear of the spikes";
}

// The first line of a story screen, as it is drawn.
std::string first_line(Modal m) { return modal_lines(modal_text(static_cast<int32_t>(m))).at(0); }

TEST_F(DamageScene, FirstDeathIsRescuedTheSecondEndsTheGame) {
  start("spikes");
  keys("", true, 3000);
  qv::headless::set_recording(true);
  const uint64_t first_player = player().id;
  int rescued = 0, death_screens = 0, frames_run = 0;
  bool running = true;
  // The cap only stops a game that never ends; running is then still true and the check after the
  // loop fails.
  while (running && frames_run < 2000) {
    running = frame();
    ++frames_run;
    for (const auto& c : qv::headless::take_calls()) {
      // This counts matching draw calls, not screens, which is why the checks below ask for at
      // least one and not exactly one.
      if (c.text == first_line(Modal::RescuedByStatue)) ++rescued;
      if (c.text == first_line(Modal::KilledBySpikes)) ++death_screens;
      EXPECT_NE(c.text, first_line(Modal::KilledByMonster));
      EXPECT_NE(c.text, first_line(Modal::KilledByPressure));
    }
    // Until the rescue text has been drawn the player entity must stay the same one; its id may
    // change only from then on.
    if (running && rescued == 0) {
      EXPECT_EQ(player().id, first_player);
    }
  }
  EXPECT_FALSE(running) << "the game ended";
  EXPECT_GE(rescued, 1);
  EXPECT_GE(death_screens, 1);
  EXPECT_EQ(world().get_singleton<Inventory>().statues, 0);
  EXPECT_NE(player_list().at(0).id, first_player) << "a new player after the rescue";
}

TEST_F(DamageScene, SkeletonTouchHurtsPushesAndTellsOnce) {
  // A chance of 1.0 takes the luck out of skeleton placement, since the test needs one to exist
  // before the first frame.
  start("meet", 2, [](GameConfig& c) { c.skeleton_chance = 1.0; });
  keys("10 down A\n", true);
  const Entity skeleton = first_with<SkeletonAI>();
  float hp = 100.0f;
  int touches = 0;
  for (int f = 0; f < 400 && touches < 3; ++f) {
    ASSERT_TRUE(frame());
    const Snap s = snap();
    if (enemy_contacts > 0) {
      ++touches;
      EXPECT_FLOAT_EQ(hp - s.hp, static_cast<float>(enemy_contacts * game_config().monster_damage));
      EXPECT_EQ(player().get<DeathCause>().cause, 0);
      EXPECT_TRUE(modal_shown(static_cast<int32_t>(Modal::HitByMonster)));
      // Pushed away from the skeleton on his left, to the right.
      double push = 0;
      // Only forces above half the hit force are summed, so weaker sideways forces cannot decide
      // the sign.
      for (const auto& force : s.forces)
        if (std::fabs(force.fx) > 0.5 * game_config().monster_hit_force) push += force.fx;
      EXPECT_GT(push, 0.0);
      EXPECT_LT(skeleton.get<PhysicsPositionComponent>().x, s.body.x);
    } else {
      EXPECT_EQ(s.hp, hp);
    }
    hp = s.hp;
  }
  EXPECT_GE(touches, 1);
}

}  // namespace
