#pragma once
// A scripted player that follows the route model's route through the real game:
// every frame it looks at the world (the player's body, standing, platforms,
// enemies, the brother) and chooses the keys of the next frame, as a person at
// the keyboard would. It walks, jumps with a held length, waits for and rides
// platforms, waits for the brother on levels 4 and 5, throws flowers at enemies
// near it and finds a new route from where it stands when a move went wrong.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "level/level_map.h"
#include "level/route_model.h"
#include "qv/headless.h"
#include "route_play/flight.h"

namespace route_play {

// The keys and mouse of one frame, as the engine's key numbers read them.
struct Controls {
  int dir = 0;        // -1 A, +1 D
  bool jump = false;  // W
  bool throw_flower = false;
  float cursor_x = 640, cursor_y = 360;
  bool heal = false;  // F1
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(const level::LevelMap& map, int32_t level);

  // Looks at the world after a frame and chooses the next frame's controls.
  void decide(ECS::World& world);
  // Presses them (and Enter every other engine frame, for the story screens).
  void press(int64_t engine_frame, qv::headless::FrameInput& in);

  bool gave_up() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // Where the player is and what he is doing, for failure reports.
  std::string where() const;
  int replans() const { return replans_; }

 private:
  struct View;
  View look(ECS::World& world) const;
  bool plan_from(level::Cell c);
  // A new route from `c`, or the run fails with `too_often` once it has found too many;
  // `doing` (if given) becomes what the player is doing.
  bool replan(level::Cell c, const char* too_often, const char* doing);
  static constexpr int kMaxReplans = 40;
  // Moves whose landing was missed, and how often; from kShunAfter misses on,
  // routes go around the move when they can.
  struct Miss {
    level::Cell from, to;
    int count = 0;
  };
  std::vector<Miss> misses_;
  static constexpr int kShunAfter = 3;
  static constexpr size_t kWaypoints = 60;  // standing cells tried as a way around
  void missed(const level::RouteStep& s);
  // At once as if missed kShunAfter times.
  void shun(const level::RouteStep& s);
  bool shunned(const level::RouteStep& s) const;
  bool shuns(const level::Route& r) const;
  // A route from `c` to the exit that avoids the shunned moves when one does.
  std::optional<level::Route> route_around(level::Cell c) const;
  void next_step();
  void fail(const std::string& why) { failure_ = why; }
  Controls steer(const View& v);
  Controls walk_to(const View& v, double x, bool pass);
  Controls in_air(const View& v, level::Cell goal);
  // The walk key for the run-up to a drop's edge, if the look-ahead finds a way to land.
  std::optional<int> drop_push(const View& v, const level::RouteStep& s);
  // The keys toward a portal below his floor that a fall from it passes.
  Controls touch_below(const View& v, const level::RouteStep& s);
  Controls jump_step(const View& v, const level::RouteStep& s);
  // The keys into the portal at `s.from`; none once it carried him.
  std::optional<Controls> through_portal(const View& v, const level::RouteStep& s);
  // Carried by a portal before the walk into it ended: the step after that
  // portal's journey, when it brought him to `at`.
  std::optional<size_t> past_portal(level::Cell at) const;
  // The keys that keep him at the start of `s` while he waits there.
  Controls wait_at(const View& v, const level::RouteStep& s);
  bool brother_ready(const View& v, const level::RouteStep& s);
  bool platform_ready(const View& v, const level::RouteStep& s);
  // Standing on a sideways platform while the next walks go over its way: the
  // keys that keep him on it, or the step to go on with once it brought him there.
  struct PlatformRide {
    Controls c;
    std::optional<size_t> skip_to;
  };
  std::optional<PlatformRide> along_platform(const View& v) const;
  // The loot the brother fetches stays in his range of where step `s` ends.
  bool loot_stays_near(const View& v, const level::RouteStep& s) const;
  void aim(const View& v, Controls& c);
  double cx(int32_t col) const { return (col + 0.5) * phys_.tile; }
  double rest_y(int32_t row) const { return (row + 1) * phys_.tile - phys_.radius; }
  bool goal_is_exit(level::Cell c) const { return exit_ && c == *exit_; }

  const level::LevelMap& map_;
  int32_t level_;
  Physics phys_;
  Flight flight_;
  level::JumpEnvelope env_;
  level::RouteModel model_;
  std::optional<level::Cell> exit_;
  std::vector<int32_t> platform_entity_;  // per map platform: its slot match, filled on first look

  level::Route route_;
  size_t step_ = 0;
  int step_frames_ = 0;
  int replans_ = 0;
  std::string failure_;

  // The step in progress.
  enum class Phase { Start, Approach, Run, Air } phase_ = Phase::Start;
  double take_off_x_ = 0;   // where a jump leaves the ground
  double run_from_x_ = 0;   // where its run-up starts
  bool running_jump_ = false;
  int hold_left_ = 0;       // frames the jump key stays down
  int air_frames_ = 0;
  int wait_frames_ = 0;
  int catch_up_frames_ = 0;
  int call_frames_ = 0;       // a jump in place that calls the brother held above  // frames spent letting the brother catch up since he was last near
  bool fall_to_start_ = false;
  bool carried_ = false;     // a portal carried him during this step
  int portal_out_ = 0;       // the way he steps out of a portal that holds him
  int portal_frames_ = 0;    // frames standing in a portal that does not carry him
  // A new step or route starts with none of the portal state above.
  void forget_portals() { carried_ = false, portal_out_ = portal_frames_ = 0; }
  bool fetching_brother_ = false;
  bool rerouted_ = false;  // a wait gave way to a new route this frame
  bool detour_ = false;              // the route goes to a flower, not to the exit
  uint64_t detour_loot_ = 0;
  std::vector<uint64_t> tried_loot_;
  bool take_detour(const View& v);
  void dodge(const View& v, Controls& c);  // the route starts below where the player stands

  Controls now_;
  float last_hp_ = 100;
  StepState pred_;
  bool have_pred_ = false;
  int32_t last_flowers_ = 0;
  int stall_frames_ = 0, hop_frames_ = 0, rest_frames_ = 0;
  bool hop_when_stalled(Controls& c, bool pushing_in_place, int patience);
  bool resting() const { return rest_frames_ > 6; }
  std::vector<std::optional<Box>> prev_platforms_;
  std::vector<std::array<double, 4>> seen_;  // per platform: the least and most x0, y0 seen
  std::vector<Keys> sent_;  // the keys of the last frames, not yet felt by the body
  bool mouse_was_down_ = false;
  level::Cell last_cell_;
  std::string doing_;
  int bro_trace_ = 0;
  int frame_ = 0;
};

}  // namespace route_play
