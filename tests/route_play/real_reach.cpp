#include "route_play/real_reach.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "app/level_flow.h"
#include "game/config.h"
#include "game/globals.h"
#include "level/route_model.h"
#include "physics/materials.h"
#include "route_play/flight.h"
#include "route_play/play_run.h"

namespace route_play {

std::string Program::text() const {
  std::ostringstream s;
  if (wait > 0) s << "ride " << wait << " frames, ";
  const char* side = dir < 0 ? "left" : dir > 0 ? "right" : "in place";
  if (jump_at < 0) {
    s << "walk " << side << " " << total << " frames";
  } else {
    s << (dir == 0 ? "standing jump" : "running jump ") << (dir == 0 ? "" : side) << " at frame " << jump_at
      << ", held " << hold;
    if (steer_from < total) s << ", then " << (steer < 0 ? "left" : steer > 0 ? "right" : "no key") << " from frame " << steer_from;
    s << ", keys up at " << total;
  }
  return s.str();
}

namespace {

constexpr int kA = 0, kD = 3, kW = 22, kEnter = 58;
// Frames a program's end may take to come to rest: the longest fall of a level.
constexpr int kTail = 360;
// Frames of the longest portal flight: across the widest level at the teleport speed.
constexpr int kLongestFlight = 2400;
// Frames a rider waits before a program: spread over a platform's way.
constexpr int kRideWaits[] = {0, 25, 50, 80, 110, 150, 200, 260};
// Below this (pixels a second) the body is at rest: the stop force ends any
// slower slide within a frame or two.
constexpr double kStill = 30.0;
// Cells tried again with the larger program set, at most, per map.
constexpr size_t kDenseCells = 16;
// The systems whose only work is a picture: what they write nobody but the
// drawing reads. Without them a frame costs half as much; a test shows the
// body's ways are the same.
constexpr std::string_view kDrawingOnly[] = {
    "RenderSystem", "ShowBackgroundSystem", "ShowHPBarSystem", "ShowInventory", "ShowDamageSystem",
    "DrawDebugSystem", "RenderRopeSystem", "AnimatePlayerSystem", "ApplyPlayerAnimationSystem",
    "RenderTurnedPlayerSystem", "SkeletonAnimationSystem", "GhostAnimationSystem"};

// Switches off the systems of `group` and its subgroups named in kDrawingOnly;
// returns how many it found.
size_t stop_drawing(ECS::Systems& group) {
  size_t found = 0;
  for (const std::unique_ptr<ECS::System>& s : group.children) {
    if (std::find(std::begin(kDrawingOnly), std::end(kDrawingOnly), s->class_name()) != std::end(kDrawingOnly))
      s->active = false, ++found;
    if (auto* sub = dynamic_cast<ECS::Systems*>(s.get())) found += stop_drawing(*sub);
  }
  return found;
}

std::vector<int> every(int from, int to, int step) {
  std::vector<int> out;
  for (int v = from; v <= to; v += step) out.push_back(v);
  return out;
}

// Walks of several lengths, standing jumps steered either way early or late,
// running jumps from several run-ups, each with several hold and flight lengths;
// the dense set samples the same ranges finely and also turns back in the air.
std::vector<Program> programs(bool dense) {
  std::vector<Program> out;
  auto add = [&out](Program p) { out.push_back(p); };
  const std::vector<int> walks = dense ? every(2, 80, 4) : std::vector<int>{6, 20, 60};
  const std::vector<int> holds = dense ? std::vector<int>{3, 7, 12, 18, 27, 40} : std::vector<int>{5, 16, 40};
  const std::vector<int> run_ups = dense ? every(0, 40, 8) : std::vector<int>{4, 20};
  const std::vector<int> steer_starts = dense ? std::vector<int>{0, 8, 20} : std::vector<int>{0, 15};
  const std::vector<int> flights = dense ? std::vector<int>{12, 30, 60} : std::vector<int>{20, 60};
  for (const int h : holds) add({0, h + 40, 0, h});
  for (const int dir : {-1, 1}) {
    for (const int w : walks) add({dir, w});
    for (const int h : dense ? holds : std::vector<int>{6, 40})
      for (const int s : steer_starts)
        for (const int f : dense ? flights : std::vector<int>{45}) add({0, s + f, 0, h, dir, s});
    for (const int r : run_ups)
      for (const int h : holds)
        for (const int f : flights) {
          add({dir, r + f, r, h});
          if (dense) add({dir, r + f, r, h, -dir, r + f / 2});
        }
  }
  return out;
}

// On or beside a moving platform: each wait, then a walk either way or a jump
// either way, short or held, or straight up steered late.
std::vector<Program> ride_programs() {
  std::vector<Program> out;
  for (const int w : kRideWaits)
    for (const int dir : {-1, 1}) {
      out.push_back({dir, 30, -1, 0, 0, kNever, w});
      out.push_back({dir, 50, 0, 8, dir, kNever, w});
      out.push_back({dir, 60, 0, 40, dir, kNever, w});
      out.push_back({0, 60, 0, 40, dir, 20, w});
    }
  return out;
}

const char* verdict_name(int v) {
  switch (v) {
    case level::Wins: return "winning";
    case level::ExitLost: return "death-only";
    case level::Trap: return "trap";
    default: return "unreached";
  }
}

class Explorer {
 public:
  Explorer(int32_t level, uint64_t seed, const ReachLimits& limits)
      : session_(seed), level_(level), map_(1, 1), max_cells_(limits.max_cells) {
    session_.keys = [this](int64_t frame, qv::headless::FrameInput& in) {
      in.key(kEnter, frame % 2 == 1);  // story screens are left at once
      in.key(kA, now_.dir < 0);
      in.key(kD, now_.dir > 0);
      in.key(kW, now_.jump);
    };
    ECS::World& w = session_.world();
    w.singleton_pointer<GameLevel>()->level = level;
    map_ = build_seeded(w, level, seed);
    built_ = built_as_predicted(map_);
    remove_unmodelled();
    if (!limits.drawing)
      drawing_stopped_ = stop_drawing(*session_.game.root) + stop_drawing(*session_.game.game) == std::size(kDrawingOnly);
    if (!brother_list().empty())
      if (const auto home = Entity{brother_list().front().id, &w}.get_if<InitialPosition>()) brother_home_ = *home;
    tile_ = game_config().tile_size;
    radius_ = physics_from_config().radius;
    kinds_ = level::assess(map_, level, level::tuned_envelope()).kinds;
    for (const level::Ramp& r : map_.ramps) {
      const std::vector<level::Cell> path = level::ramp_walk(r);
      for (size_t i = 1; i + 1 < path.size(); ++i) slopes_.push_back(path[i]);
    }
  }

  // One program from (x, y) in tiles, as the exploration plays it, and its end as text.
  std::string play(const PlacedProgram& p) {
    for (int f = 0; f < 120 && !at_rest(); ++f) step({});
    Node from;
    from.x = p.x * tile_, from.y = p.y * tile_;
    const Outcome o = trial(from, p.program);
    return end_text(o);
  }

  ReachReport run(bool dense) {
    ReachReport r;
    r.level = level_;
    r.seed = 0;
    if (!built_) {
      r.failure = "the game built another level than predicted";
      return r;
    }
    if (!drawing_stopped_) {
      r.failure = "a system the exploration switches off as drawing only is not in the game's trees";
      return r;
    }
    // The player as the level puts him, once his body stands.
    for (int f = 0; f < 120 && !at_rest(); ++f) step({});
    const PhysicsPositionComponent at = body();
    node_at(at.x, at.y, -1, "the start", false);
    expand_all(false);
    if (dense && !cut_) confirm();
    r.trials = trials_;
    r.frames = frames_;
    r.ends = ends_;
    r.cells = static_cast<int32_t>(nodes_.size());
    judge(r);
    return r;
  }

 private:
  struct Node {
    level::Cell cell;
    double x = 0, y = 0;  // where the body first rested here
    std::vector<int32_t> next;
    std::vector<std::string> by;  // the program of each move in next
    std::string exit_by;  // a program that reached the exit from here
    bool exit = false, death = false;
    int tried = 0;  // 0 not yet, 1 the plain set, 2 the dense set too
    bool wedged = false;  // held in an open cell by its edges: a rest the model has no cell for
    uint64_t platform = 0;  // a rider on this moving platform (x, y: his place on it); not judged
    std::string how;  // how the body first got here
  };

  Entity player() { return player_list().front(); }
  PhysicsPositionComponent body() { return player().get<PhysicsPositionComponent>(); }
  bool at_rest() {
    const PhysicsPositionComponent b = body();
    return player().has<IsStanding>() && std::abs(b.vx) < kStill && std::abs(b.vy) < kStill;
  }

  // The model knows no enemy and no loot: they go before the first frame (a
  // body made already goes with its entity through the physics). Loot only
  // reports a touch, so the ways are the same without it; with it, a story
  // screen stood the world still in the middle of a program, a touched piece
  // was gone for every later one, and its bodies, at rest on the ground, cost
  // most of a step's contacts.
  void remove_unmodelled() {
    ECS::World& w = session_.world();
    std::vector<uint64_t> ids;
    const auto add = [&ids](const auto& pool) { ids.insert(ids.end(), pool.entities.begin(), pool.entities.begin() + pool.count); };
    add(w.pool<SkeletonAI>());
    add(w.pool<GhostAI>());
    add(w.pool<Lootable>());
    for (const uint64_t id : ids) {
      Entity e{id, &w};
      if (e.has<PhysicsBodyComponent>()) {
        e.set(PhysicsBodyRemoveRequest{true});
      } else {
        e.destroy();
      }
    }
  }

  struct Seen {
    bool exit = false, death = false, riding = false;
  };
  // One pass of the main loop with keys `k`: whether the player reached the exit
  // (level 4 and 5: touched it, the brother aside), died or stood on a moving platform.
  Seen step(Keys k) {
    ++frames_;
    now_ = k;
    ECS::World& w = session_.world();
    session_.game.root->execute();
    Seen seen;
    seen.death = w.count<PlayerOnSpikesEvent>() > 0;
    seen.riding = w.count<PlayerOnMovingFloorEvent>() > 0;
    const ECS::Pool<JumpToPortal>& touches = w.pool<JumpToPortal>();
    for (int32_t i = 0; i < touches.count; ++i) {
      const JumpToPortal& t = touches.data[static_cast<size_t>(i)];
      if (t.entity_a.id == player().id && Entity{t.entity_b.id, &w}.has<FinalPortal>()) seen.exit = true;
    }
    session_.game.game->execute();
    if (w.count<NextLevel>() > 0) {
      seen.exit = true;
      destroy_carriers<NextLevel>(w);
    }
    if (w.count<RestartLevel>() > 0) {
      seen.death = true;
      const auto& pool = w.pool<RestartLevel>();
      const std::vector<uint64_t> ids(pool.entities.begin(), pool.entities.begin() + pool.count);
      for (const uint64_t id : ids) Entity{id, &w}.remove<RestartLevel>();
    }
    return seen;
  }

  // A fresh body for `e` at (x, y), at rest. The frame that makes it still steps
  // the old body where the last program left it: a portal it touched there
  // would carry the new one off. The mark of a teleport just made keeps it
  // from doing so until the new body stands in its place. The requests the
  // last frame left for the old body (the walk's hold sets it where it stood)
  // go with it.
  void put_body(Entity e, int32_t material, double x, double y) {
    if (const auto b = e.get_if<PhysicsBodyComponent>()) material = b->material;
    if (const auto s = e.get_if<SavedPhysicsMaterial>()) material = s->material;
    e.remove_if_present<IsTeleporting>().remove_if_present<SavedPhysicsMaterial>();
    e.remove_if_present<PhysicsPositionRequest>().remove_if_present<PhysicsApplyForceRequest>();
    e.remove_if_present<PhysicsApplyControlRequest>();
    e.set(AfterTeleport{x, y});
    PhysicsPositionComponent at = e.get<PhysicsPositionComponent>();
    at.x = x, at.y = y, at.vx = 0, at.vy = 0, at.v6 = 0;
    e.set(at);
    e.set(PhysicsBodyAddRequest{material, x, y});
  }

  // The player anew at (x, y), whole, after the frame that makes his body. On
  // level 3 the brother waits at the exit and touching him ends the level: he
  // goes back there, or he would follow the player from one program to the
  // next and end it anywhere.
  void put_player(double x, double y) {
    ECS::World& w = session_.world();
    std::vector<Entity> put{player()};
    put_body(put[0], material::player, x, y);
    if (level_ == 3 && !brother_list().empty()) {
      put.push_back(Entity{brother_list().front().id, &w});
      put_body(put[1], material::brother, brother_home_.x, brother_home_.y);
    }
    // One frame with every key up, so that a key the last program left down goes
    // down anew where this one presses it.
    step({});
    for (Entity e : put) e.remove_if_present<AfterTeleport>();
    Entity p = player();
    p.set(JumpPlayerAccumulator{0});
    p.set(PlayerSpeed{});
    p.set(Health{100.0f});
  }

  enum class End { Rest, Ride, Exit, Death, Lost };
  struct Outcome {
    End end = End::Lost;
    double x = 0, y = 0;
    bool portal = false;
    uint64_t platform = 0;  // Ride: the platform he stands on, and where on it
    double dx = 0, dy = 0;
  };

  // The moving platform that carries the standing player: one near his feet
  // that moves as he does (the contact is not reported every frame).
  std::optional<Entity> platform_under() {
    if (!player().has<IsStanding>()) return std::nullopt;
    ECS::World& w = session_.world();
    const PhysicsPositionComponent b = body();
    const ECS::Pool<IsMovingPlatform>& pool = w.pool<IsMovingPlatform>();
    for (int32_t i = 0; i < pool.count; ++i) {
      const Entity e{pool.entities[static_cast<size_t>(i)], &w};
      const PhysicsPositionComponent at = e.get<PhysicsPositionComponent>();
      const bool near = std::abs(at.x - b.x) < 2.5 * tile_ && at.y > b.y && at.y - b.y < 2.0 * tile_;
      const bool along = std::abs(at.vx - b.vx) < kStill && std::abs(at.vy - b.vy) < kStill;
      if (near && along && (std::abs(at.vx) >= kStill || std::abs(at.vy) >= kStill)) return e;
    }
    return std::nullopt;
  }

  Outcome trial(const Node& from, const Program& p) {
    ++trials_;
    if (from.platform) {
      const PhysicsPositionComponent at = Entity{from.platform, &session_.world()}.get<PhysicsPositionComponent>();
      put_player(at.x + from.x, at.y + from.y);
    } else {
      put_player(from.x, from.y);
    }
    Outcome o;
    int still = 0, riding = 0, flight = 0;
    for (int f = 0; f < p.length() + kTail + flight; ++f) {
      const Seen seen = step(p.at(f));
      // A portal's flight across the level takes seconds: it adds to the time.
      if (player().has<IsTeleporting>()) o.portal = true, flight += flight < kLongestFlight ? 1 : 0;
      if (seen.exit) return o.end = End::Exit, o;
      if (seen.death) return o.end = End::Death, o;
      if (f < p.length()) continue;
      // Standing on a moving platform a few frames: a rider, whose place is the platform.
      if (const std::optional<Entity> under = platform_under()) {
        if (++riding >= 3) {
          const PhysicsPositionComponent b = body(), at = under->get<PhysicsPositionComponent>();
          o.end = End::Ride, o.platform = under->id, o.dx = b.x - at.x, o.dy = b.y - at.y;
          return o;
        }
        continue;
      }
      riding = 0;
      still = !player().has<IsTeleporting>() && at_rest() ? still + 1 : 0;
      if (still >= 3) {
        const PhysicsPositionComponent b = body();
        o.end = End::Rest, o.x = b.x, o.y = b.y;
        return o;
      }
    }
    return o;
  }

  bool supports(int32_t x, int32_t y) const { return map_.contains(x, y + 1) && map_.solid(x, y + 1); }
  bool slope(level::Cell c) const { return std::find(slopes_.begin(), slopes_.end(), c) != slopes_.end(); }
  // The cell the model would say the body stands in: a ramp's slope cell under
  // or at its centre, else the cell of its centre, or the one beside it under its
  // feet when it stands on an edge.
  level::Cell rest_cell(double x, double y) const {
    const auto col = [this](double px) { return static_cast<int32_t>(std::floor(px / tile_)); };
    level::Cell c{col(x), static_cast<int32_t>(std::floor(y / tile_))};
    // The ends of a run of ground are bevelled: a body on one sits low, its
    // centre inside the end cell; it stands in the cell above.
    if (map_.contains(c.x, c.y) && map_.solid(c.x, c.y)) --c.y;
    for (const int32_t dy : {0, 1})
      for (const int32_t cx : {c.x, col(x - radius_), col(x + radius_)})
        if (slope({cx, c.y + dy})) return {cx, c.y + dy};
    if (supports(c.x, c.y)) return c;
    for (const int32_t side : {col(x - radius_), col(x + radius_)})
      if (side != c.x && !map_.solid(side, c.y) && supports(side, c.y)) return {side, c.y};
    return c;
  }

  int32_t node_at(double x, double y, int32_t parent, const std::string& how, bool portal) {
    const level::Cell c = rest_cell(x, y);
    const int64_t key = static_cast<int64_t>(c.x) * 100000 + c.y;
    if (const auto it = by_cell_.find(key); it != by_cell_.end()) return it->second;
    Node n;
    n.cell = c, n.x = x, n.y = y;
    n.wedged = !slope(c) && !supports(c.x, c.y);
    char rest[64];
    std::snprintf(rest, sizeof rest, "body at (%.2f, %.2f) ", x / tile_, y / tile_);
    if (parent >= 0) {
      const level::Cell p = nodes_[static_cast<size_t>(parent)].cell;
      n.how = rest + std::string("from (") + std::to_string(p.x) + ", " + std::to_string(p.y) + ") by " + how + (portal ? ", through a portal" : "");
    } else {
      n.how = how;
    }
    nodes_.push_back(n);
    const int32_t id = static_cast<int32_t>(nodes_.size() - 1);
    by_cell_[key] = id;
    queue_.push_back(id);
    return id;
  }

  // The rider's place on a platform: one per platform, the first place he stood on it.
  int32_t ride_node(const Outcome& o, int32_t parent, const std::string& how) {
    if (const auto it = by_platform_.find(o.platform); it != by_platform_.end()) return it->second;
    Node n;
    n.platform = o.platform, n.x = o.dx, n.y = o.dy;
    n.cell = rest_cell(body().x, body().y);
    const level::Cell p = nodes_[static_cast<size_t>(parent)].cell;
    n.how = "riding a platform from (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") by " + how;
    nodes_.push_back(n);
    const int32_t id = static_cast<int32_t>(nodes_.size() - 1);
    by_platform_[o.platform] = id;
    queue_.push_back(id);
    return id;
  }

  // Within reach of a moving platform's way: boarding it may need a wait.
  bool near_platform(level::Cell c) const {
    constexpr int32_t kReach = 3;
    for (const level::PlatformBlock& b : map_.platforms) {
      const int32_t x0 = b.dir_x != 0 ? std::min(b.x, b.range_min) : b.x;
      const int32_t x1 = b.dir_x != 0 ? std::max(b.x + b.width, b.range_max) : b.x + b.width;
      const int32_t y0 = b.dir_x != 0 ? b.y : std::min(b.y, b.range_min);
      const int32_t y1 = b.dir_x != 0 ? b.y + b.height : std::max(b.y + b.height, b.range_max);
      if (c.x >= x0 - kReach && c.x <= x1 + kReach && c.y >= y0 - kReach && c.y <= y1 + kReach) return true;
    }
    return false;
  }

  void expand(int32_t id, bool dense) {
    const Node& node = nodes_[static_cast<size_t>(id)];
    std::vector<Program> set = node.platform ? ride_ : dense ? dense_ : plain_;
    if (!node.platform && near_platform(node.cell)) set.insert(set.end(), ride_.begin(), ride_.end());
    if (nodes_[static_cast<size_t>(id)].tried == 0) ++expanded_;
    nodes_[static_cast<size_t>(id)].tried = dense ? 2 : 1;
    for (const Program& p : set) {
      const Outcome o = trial(nodes_[static_cast<size_t>(id)], p);
      if (trace_) {
        const level::Cell c = nodes_[static_cast<size_t>(id)].cell;
        std::fprintf(stderr, "(%d, %d) %s: %s\n", c.x, c.y, p.text().c_str(), end_text(o).c_str());
      }
      fingerprint(o);
      Node& n = nodes_[static_cast<size_t>(id)];
      if (o.end == End::Exit && !n.exit) n.exit = true, n.exit_by = p.text();
      if (o.end == End::Death) n.death = true;
      if (o.end != End::Rest && o.end != End::Ride) continue;
      const int32_t to = o.end == End::Ride ? ride_node(o, id, p.text()) : node_at(o.x, o.y, id, p.text(), o.portal);
      Node& from = nodes_[static_cast<size_t>(id)];
      if (to != id && std::find(from.next.begin(), from.next.end(), to) == from.next.end()) {
        from.next.push_back(to);
        from.by.push_back(p.text() + (o.portal ? ", through a portal" : ""));
      }
    }
  }

  std::string end_text(const Outcome& o) {
    constexpr const char* kEnds[] = {"rests", "rides", "exit", "death", "no rest"};
    char text[96];
    std::snprintf(text, sizeof text, "%s at (%.2f, %.2f)%s", kEnds[static_cast<int>(o.end)], body().x / tile_,
                  body().y / tile_, o.portal ? ", through a portal" : "");
    return text;
  }

  // Adds a program's end, as the report's cells see it, to the fingerprint.
  void fingerprint(const Outcome& o) {
    const level::Cell c = rest_cell(o.x, o.y);
    for (const int64_t v : {static_cast<int64_t>(o.end), static_cast<int64_t>(c.x), static_cast<int64_t>(c.y),
                            static_cast<int64_t>(o.portal), static_cast<int64_t>(o.platform)})
      ends_ = (ends_ ^ static_cast<uint64_t>(v)) * 1099511628211ull;
  }

  // Breadth-first over the cells found, each with the plain set (`dense`: the dense one).
  void expand_all(bool dense) {
    while (!queue_.empty()) {
      if (expanded_ >= max_cells_) {
        cut_ = true;
        return;
      }
      const int32_t id = queue_.front();
      queue_.pop_front();
      if (nodes_[static_cast<size_t>(id)].tried < (dense ? 2 : 1)) expand(id, dense);
    }
  }

  // Per cell: 2 the exit can be reached, 1 only a death, 0 neither (as found so far).
  std::vector<int> real_verdicts() const {
    std::vector<std::vector<int32_t>> back(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i)
      for (const int32_t j : nodes_[i].next) back[static_cast<size_t>(j)].push_back(static_cast<int32_t>(i));
    std::vector<int> v(nodes_.size(), 0);
    for (const int level : {2, 1}) {
      std::deque<int32_t> q;
      for (size_t i = 0; i < nodes_.size(); ++i)
        if (v[i] < level && (level == 2 ? nodes_[i].exit : nodes_[i].death)) v[i] = level, q.push_back(static_cast<int32_t>(i));
      while (!q.empty()) {
        const int32_t i = q.front();
        q.pop_front();
        for (const int32_t j : back[static_cast<size_t>(i)])
          if (v[static_cast<size_t>(j)] < level) v[static_cast<size_t>(j)] = level, q.push_back(j);
      }
    }
    return v;
  }
  static int as_kind(int verdict) { return verdict == 2 ? level::Wins : verdict == 1 ? level::ExitLost : level::Trap; }
  int model_kind(level::Cell c) const { return kinds_[static_cast<size_t>(c.x) * static_cast<size_t>(map_.height) + static_cast<size_t>(c.y)]; }
  // The real verdict is worse than the model's (or the model has none and the real one is a trap).
  bool worse(size_t i, const std::vector<int>& v) const {
    if (nodes_[i].platform) return false;
    const int m = model_kind(nodes_[i].cell);
    const int real = as_kind(v[i]);
    return m == level::Unreached ? real == level::Trap : real > m;
  }

  // Cells whose real verdict is worse than the model's, and every cell found from
  // them, are tried with the dense set until no new cell turns up or the bound is met.
  void confirm() {
    for (size_t round = 0; round < kDenseCells; ++round) {
      const std::vector<int> v = real_verdicts();
      std::vector<int32_t> region;
      std::vector<uint8_t> in(nodes_.size(), 0);
      for (size_t i = 0; i < nodes_.size(); ++i)
        if (worse(i, v)) region.push_back(static_cast<int32_t>(i)), in[i] = 1;
      for (size_t k = 0; k < region.size(); ++k)
        for (const int32_t j : nodes_[static_cast<size_t>(region[k])].next)
          if (!in[static_cast<size_t>(j)] && v[static_cast<size_t>(j)] <= v[static_cast<size_t>(region[k])])
            in[static_cast<size_t>(j)] = 1, region.push_back(j);
      std::optional<int32_t> todo;
      for (const int32_t i : region)
        if (nodes_[static_cast<size_t>(i)].tried < 2) {
          todo = i;
          break;
        }
      if (!todo || dense_cells_ >= kDenseCells) return;
      ++dense_cells_;
      expand(*todo, true);
      expand_all(false);  // cells new to the dense set get the plain one first
    }
  }

  // The moves of a way from cell i to one whose real verdict is `goal` that the
  // model shares (or to the exit itself), as text.
  std::string way_on(size_t i, const std::vector<int>& v, int goal) const {
    std::vector<int32_t> before(nodes_.size(), -2);
    std::vector<std::string> move(nodes_.size());
    std::deque<int32_t> q{static_cast<int32_t>(i)};
    before[i] = -1;
    while (!q.empty()) {
      const int32_t k = q.front();
      q.pop_front();
      const Node& n = nodes_[static_cast<size_t>(k)];
      const bool done = static_cast<size_t>(k) != i && !n.platform && !n.wedged && model_kind(n.cell) == as_kind(goal);
      if (done || (goal == 2 && n.exit) || (goal == 1 && n.death)) {
        std::string out = done ? "" : goal == 2 ? " -> the exit by " + n.exit_by : " -> a death";
        for (int32_t at = k; before[static_cast<size_t>(at)] >= 0; at = before[static_cast<size_t>(at)]) {
          const level::Cell c = nodes_[static_cast<size_t>(at)].cell;
          out = " -> (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") by " + move[static_cast<size_t>(at)] + out;
        }
        return "way on:" + out;
      }
      for (size_t e = 0; e < n.next.size(); ++e) {
        const int32_t j = n.next[e];
        if (before[static_cast<size_t>(j)] != -2 || v[static_cast<size_t>(j)] < goal) continue;
        before[static_cast<size_t>(j)] = k;
        move[static_cast<size_t>(j)] = n.by[e];
        q.push_back(j);
      }
    }
    return "";
  }

  // Cell i and every cell found from it were tried with the dense set.
  bool settled(size_t i) const {
    std::vector<uint8_t> seen(nodes_.size(), 0);
    std::vector<int32_t> todo{static_cast<int32_t>(i)};
    seen[i] = 1;
    while (!todo.empty()) {
      const Node& n = nodes_[static_cast<size_t>(todo.back())];
      todo.pop_back();
      if (n.tried < 2) return false;
      for (const int32_t j : n.next)
        if (!seen[static_cast<size_t>(j)]) seen[static_cast<size_t>(j)] = 1, todo.push_back(j);
    }
    return true;
  }

  // A way found always counts; the lack of one only once the dense set found none
  // from the cell and from every cell it leads to, on a map explored whole.
  void judge(ReachReport& r) const {
    const std::vector<int> v = real_verdicts();
    r.cut = cut_;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      if (n.platform) continue;
      const int m = model_kind(n.cell), real = as_kind(v[i]);
      const bool worse = m == level::Unreached ? real == level::Trap : real > m;
      const bool sure = !worse || (!cut_ && settled(i));
      if (worse && !sure) ++r.unsettled;
      if (real == level::Trap && sure) r.traps.push_back({n.cell, "no way on to the exit or a death; reached " + n.how});
      if (n.wedged) {
        ++r.wedged;
        continue;
      }
      if (m == level::Unreached) {
        r.unknown.push_back({n.cell, std::string("the model does not reach it (real: ") + verdict_name(real) +
                                         (sure ? "" : ", not settled") + "); reached " + n.how});
      } else if (m != real && sure) {
        const std::string way = real < m ? "; " + way_on(i, v, v[i]) : "";
        r.verdicts.push_back({n.cell, std::string("model ") + verdict_name(m) + ", real " + verdict_name(real) +
                                          "; reached " + n.how + way});
      }
    }
  }

  Session session_;
  int32_t level_;
  level::LevelMap map_;
  int32_t max_cells_;
  bool built_ = false, drawing_stopped_ = true;
  double tile_ = 64, radius_ = 20;
  std::vector<uint8_t> kinds_;
  InitialPosition brother_home_;  // where the brother was put by the build
  std::vector<level::Cell> slopes_;  // the slope cells of every ramp, where a walker on it is
  Keys now_;
  std::vector<Node> nodes_;
  std::unordered_map<int64_t, int32_t> by_cell_;
  std::unordered_map<uint64_t, int32_t> by_platform_;
  std::deque<int32_t> queue_;
  const std::vector<Program> plain_ = programs(false), dense_ = programs(true), ride_ = ride_programs();
  int64_t trials_ = 0, frames_ = 0;
  uint64_t ends_ = 1469598103934665603ull;  // FNV-1a over every program's end
  size_t dense_cells_ = 0;
  const bool trace_ = std::getenv("QV_REACH_TRACE") != nullptr;  // every program's end on stderr
  int32_t expanded_ = 0;
  bool cut_ = false;  // cells were left untried: only what was found counts
};

}  // namespace

ReachReport explore_real(int32_t level, uint64_t seed, const ReachLimits& limits) {
  Explorer e(level, seed, limits);
  ReachReport r = e.run(limits.dense);
  r.seed = seed;
  return r;
}

std::vector<std::string> play_in_turn(int32_t level, uint64_t seed, const std::vector<PlacedProgram>& list) {
  Explorer e(level, seed, {});
  std::vector<std::string> out;
  for (const PlacedProgram& p : list) out.push_back(e.play(p));
  return out;
}

std::string report_text(const ReachReport& r) {
  std::ostringstream s;
  const std::string at = "level " + std::to_string(r.level) + " seed " + std::to_string(r.seed);
  if (!r.failure.empty()) s << at << ": " << r.failure << "\n";
  if (r.cut) s << at << ": cells left untried; only ways found are judged\n";
  for (const auto* list : {&r.traps, &r.unknown, &r.verdicts})
    for (const RealFinding& f : *list) s << at << " (" << f.cell.x << ", " << f.cell.y << "): " << f.what << "\n";
  return s.str();
}

}  // namespace route_play
