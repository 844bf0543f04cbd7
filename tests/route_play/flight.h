#pragma once
// A small look-ahead of the player's body for the scripted player: the same
// per-step rules as the walking and jumping systems and the physics world
// (forces for one step, gravity, the velocity kept per step, the speed limit of
// the walk force), over the level's solid cells, ramps and platforms. The player
// uses it to choose when to jump and how to steer in the air; every frame it
// reads the real body again, so the look-ahead only has to be close.
#include <cstdint>
#include <vector>

#include "level/cell.h"
#include "level/level_map.h"

namespace route_play {

struct Body {
  double x = 0, y = 0, vx = 0, vy = 0;
};

// What the player does in one frame: walk direction and the jump key.
struct Keys {
  int dir = 0;
  bool jump = false;
  // Already given, not yet felt: its jump rules have run in the game (the
  // accumulator read back holds them), only its forces are still to come.
  bool given = false;
  bool start = false;  // a given jump key that started the jump
  friend bool operator==(const Keys&, const Keys&) = default;
};

struct Box {
  double x0, y0, x1, y1;
};

struct Physics {
  double mass = 0, gravity = 0, keep = 0, dt = 1.0 / 60.0;
  double walk_force = 0, air_force = 0, speed = 0;
  double jump_force = 0, jump_acc = 0, jump_max = 0;
  double stop_force = 0, stop_scale = 1, stop_zero = 0, gravity_force = 0;
  double radius = 20, tile = 64;
};
// From the tuning record the game loaded.
Physics physics_from_config();

class Flight {
 public:
  Flight(const level::LevelMap& map, const Physics& p);

  // Moving platforms where they are now (boxes in pixels); kept for the look-ahead.
  void set_platforms(std::vector<Box> boxes) { platforms_ = std::move(boxes); }

  struct Outcome {
    bool landed = false;
    bool hurt = false;    // touched spikes on the way
    level::Cell cell;     // where the body came to stand (or was when time ran out)
    Body end;
    int frames = 0;
    bool passed = false;  // the goal cell was entered on the way
    bool carried = false; // touched a portal other than the goal's: it would carry him off
  };

  // Plays `keys(frame, state)` (frames counted from the first new one) from `start`: `pending` are the keys already given but
  // not yet felt by the body (the two frames of request latency), then the new
  // ones. `standing` is the real standing state now; `jump_force` the jump
  // accumulator of a running jump (0: none).
  template <class Policy>
  Outcome run(Body b, bool standing, double jump_force, const std::vector<Keys>& pending, Policy&& keys,
              level::Cell goal, int max_frames = 150) const;

  bool overlaps(double x, double y) const;
  bool deadly(double x, double y) const;
  bool touches_portal(double x, double y, level::Cell except) const;
  level::Cell cell_of(double x, double y) const;
  const Physics& physics() const { return p_; }

 private:
  bool solid_cell(int32_t x, int32_t y) const;
  const level::LevelMap& map_;
  Physics p_;
  std::vector<uint8_t> spikes_;
  struct Segment {
    double ax, ay, bx, by;
  };
  std::vector<Segment> ramps_;
  std::vector<Box> platforms_;
  std::vector<level::Cell> portals_;
};

// One step of the body under `k`, with the jump rules; returns true when it
// came down on something (standing afterwards).
struct StepState {
  Body b;
  bool standing = false;
  double acc = 0;  // jump accumulator; 0: none
};
bool step(const Flight& f, StepState& s, Keys k, bool& hurt);

template <class Policy>
Flight::Outcome Flight::run(Body b, bool standing, double jump_force, const std::vector<Keys>& pending,
                            Policy&& keys, level::Cell goal, int max_frames) const {
  StepState s{b, standing, jump_force};
  Outcome o;
  bool left_ground = !standing;
  for (int f = 0; f < max_frames; ++f) {
    const int n = static_cast<int>(pending.size());
    const Keys k = f < n ? pending[static_cast<size_t>(f)] : keys(f - n, s);
    bool hurt = false;
    const bool down = step(*this, s, k, hurt);
    o.hurt |= hurt;
    if (!o.carried && touches_portal(s.b.x, s.b.y, goal)) o.carried = true;
    o.frames = f + 1;
    if (cell_of(s.b.x, s.b.y) == goal) o.passed = true;
    if (!down) left_ground = true;
    if (down && left_ground && f >= static_cast<int>(pending.size())) {
      o.landed = true;
      break;
    }
  }
  o.end = s.b;
  o.cell = cell_of(s.b.x, s.b.y);
  return o;
}

}  // namespace route_play
