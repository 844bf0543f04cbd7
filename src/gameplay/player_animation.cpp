/*
 * Chooses the player's frame, copies it to the drawn tile and mirrors the sprite to match the look
 * direction. AnimatePlayerSystem keeps frame and timer in PlayerAnimation from one run to the
 * next, and ApplyPlayerAnimationSystem passes on the frame alone. Being in the air wins over
 * walking, and walking over standing or crawling.
 */
#include "gameplay/player_animation.h"

#include <cmath>

namespace {

// Frames of the player's tileset.
constexpr int32_t kStandFrame = 0;
constexpr int32_t kAirFrame = 1;
constexpr int32_t kFirstWalkFrame = 2;
constexpr int32_t kLastWalkFrame = 5;
// A frame set with timer t stays on screen t + 1 game frames.
constexpr int32_t kWalkTimer = 6;
constexpr int32_t kCrawlIdleTimer = 18;
constexpr double kStill = 0.000001;

}  // namespace

void AnimatePlayerSystem::process(Entity e) {
  PlayerAnimation* anim = e.get_pointer<PlayerAnimation>();
  const bool standing = e.has<IsStanding>();
  const bool crawling = e.has<IsCrawling>();
  const double vx = e.get<PlayerSpeed>().vx;

  if (!standing) {
    *anim = {kAirFrame, kWalkTimer};
  } else if (std::fabs(vx) > kStill) {
    if (anim->frame >= kFirstWalkFrame && anim->frame <= kLastWalkFrame) {
      if (anim->timer > 0) {
        --anim->timer;
      } else {
        // The walk runs 2, 3, 4, 5 and back to 2; with seven game frames for each, a full round
        // takes 28.
        anim->frame = anim->frame == kLastWalkFrame ? kFirstWalkFrame : anim->frame + 1;
        anim->timer = kWalkTimer;
      }
    } else {
      *anim = {kFirstWalkFrame, kWalkTimer};
    }
  } else if (!crawling) {
    *anim = {kStandFrame, kWalkTimer};
  } else if (anim->timer > 0) {
    --anim->timer;
  } else {
    // Still on a slope: the body sways between the two frames.
    anim->frame = anim->frame == kAirFrame ? kStandFrame : kAirFrame;
    anim->timer = kCrawlIdleTimer;
  }
}

void ApplyPlayerAnimationSystem::process(Entity e) {
  const int32_t frame = e.get<PlayerAnimation>().frame;
  e.get_pointer<RenderTile>()->frame = frame;
}

void RenderTurnedPlayerSystem::process(Entity e) {
  const bool left = e.get<LookDirection>().left;
  const RenderScale scale = e.get<RenderScale>();
  // The sign is dropped first, so repeated runs do not flip the sprite back and forth: -2 facing
  // left stays -2.
  const float size = std::fabs(scale.x);
  e.set<RenderScale>({left ? -size : size, scale.y});
}
