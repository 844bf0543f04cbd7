/*
 * Drives the player's animation systems over many simulated frames and checks which tile frames
 * are drawn and for how long. The fixture holds one player and a run-length list that keeps
 * growing through successive calls of its driver, so a test can change state halfway and check the
 * whole history. The facing test stands apart and makes its own entities.
 */
#include <utility>

#include "gameplay/player_animation.h"
#include "support/gameplay_world.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int>>;  // (frame, frames shown)

class Animation : public GameplayWorld {
 protected:
  Animation() {
    player = world.new_entity();
    player.add<CheckStand>();
    player.add<PlayerAnimation>({0, 0});
    player.add<PlayerSpeed>({0, 0});
    player.add<RenderTile>({2, 0, 0, -10});
  }

  // Runs n frames in one state and appends the drawn frames to `runs`.
  void play(int n, bool standing, bool crawling, double vx) {
    if (standing) player.set<IsStanding>(); else player.remove_if_present<IsStanding>();
    if (crawling) player.set<IsCrawling>(); else player.remove_if_present<IsCrawling>();
    player.set<PlayerSpeed>({vx, 0});
    for (int i = 0; i < n; ++i) {
      run<AnimatePlayerSystem>();
      run<ApplyPlayerAnimationSystem>();
      const int32_t f = player.get<RenderTile>().frame;
      if (!runs.empty() && runs.back().first == f)
        ++runs.back().second;
      else
        runs.push_back({f, 1});
    }
  }

  Entity player;
  Runs runs;
};

TEST_F(Animation, WalkingCycleSevenFramesEach) {
  play(3, true, false, 0);
  play(60, true, false, 40);
  EXPECT_EQ(runs, (Runs{{0, 3}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {2, 4}}));
}

// The bound is exclusive and applies to the magnitude: 0.000001 still draws the standing frame 0,
// while -0.0000011 already walks with frame 2.
TEST_F(Animation, SpeedBoundOfWalking) {
  play(2, true, false, 0.000001);
  play(2, true, false, -0.0000011);
  EXPECT_EQ(runs, (Runs{{0, 2}, {2, 2}}));
}

TEST_F(Animation, AirInterruptsTheCycleWhichRestartsAtTwo) {
  play(17, true, false, 40);  // 2 x7, 3 x7, 4 x3
  play(5, false, false, 40);
  play(8, true, false, 40);
  EXPECT_EQ(runs, (Runs{{2, 7}, {3, 7}, {4, 3}, {1, 5}, {2, 7}, {3, 1}}));
  // The last step has just moved on to frame 3 and set the timer to 6, so six more steps would
  // show that frame.
  EXPECT_EQ(player.get<PlayerAnimation>().timer, 6);
}

TEST_F(Animation, StillOnASlopeSwaysEveryNineteenFrames) {
  // Walking: frame 4 is set in the 15th frame with timer 6 and counts down to 3.
  play(18, true, true, 40);
  // Drops the walking runs so that the three remaining steps of frame 4 are counted alone: the old
  // timer runs out before the sway begins.
  runs.clear();
  play(44, true, true, 0);
  EXPECT_EQ(runs, (Runs{{4, 3}, {1, 19}, {0, 19}, {1, 3}}));
  // Level ground again: the standing frame at once, with the timer reset.
  play(1, true, false, 0);
  EXPECT_EQ(runs.back(), (std::pair<int32_t, int>{0, 1}));
  EXPECT_EQ(player.get<PlayerAnimation>().timer, 6);
}

TEST_F(Animation, FacingMirrorsOnlyTheSignOfTheScale) {
  struct Case {
    bool left;
    float x, y, want_x;
  };
  // The third case starts mirrored and must come back to 2.0, so the sign is set from the
  // direction, not flipped.
  const Case cases[] = {{true, 1.25f, 1.5f, -1.25f}, {false, 1.25f, 1.5f, 1.25f}, {false, -2.0f, 1.0f, 2.0f},
                        {true, -1.0f, 1.0f, -1.0f}};
  for (const Case& c : cases) {
    Entity e = world.new_entity();
    e.add<LookDirection>({c.left});
    e.add<RenderScale>({c.x, c.y});
    run<RenderTurnedPlayerSystem>();
    EXPECT_EQ(e.get<RenderScale>().x, c.want_x);
    EXPECT_EQ(e.get<RenderScale>().y, c.y);
    e.destroy();
  }
}

}  // namespace
