#include "route_play/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/config.h"
#include "game/globals.h"

namespace route_play {

using level::Cell;
using level::Move;
using level::RouteStep;

namespace {

int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

std::string cell_text(Cell c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", c.x, c.y);
  return text;
}

// Engine key numbers the player uses.
constexpr int kA = 0, kD = 3, kW = 22, kEnter = 58, kF1 = 85;
// Flowers worth going out of the way for.
constexpr int32_t kFlowerStock = 5;
// How much nearer than his range to the loot the brother fetches a walk may end.
constexpr double kWalkLootMargin = 60.0;
// The same for the other moves, which may end off their cell.
constexpr double kMoveLootMargin = 180.0;

}  // namespace

struct ScriptedPlayer::View {
  bool body = false;
  Body b;
  bool standing = false, teleporting = false;
  double acc = 0;
  Cell cell;
  bool brother = false;
  double bro_x = 0, bro_y = 0, bro_dist = 1e9;
  bool bro_fetching = false;  // he is after loot: his target is not the player
  double loot_x = 0, loot_y = 0;  // the loot he is after
  std::vector<std::optional<Box>> platforms;  // per map platform
  struct Enemy {
    double x, y, vx, vy;
    bool ghost;
  };
  std::vector<Enemy> enemies;
  struct Loot {
    uint64_t id;
    int32_t kind;
    Cell cell;
  };
  std::vector<Loot> loot;
  int32_t flowers = 0, statues = 0;
  bool can_throw = false;
  float hp = 100;
};

ScriptedPlayer::ScriptedPlayer(const level::LevelMap& map, int32_t level)
    : map_(map),
      level_(level),
      phys_(physics_from_config()),
      flight_(map, phys_),
      env_(level::tuned_envelope()),
      model_(map, env_, level::rules_for_level(level, env_)),
      exit_(level::exit_cell(map)) {
  if (!exit_) {
    fail("the map has no exit");
    return;
  }
  if (std::getenv("QV_PLAY_TRACE") && std::string(std::getenv("QV_PLAY_TRACE")) == "7")
    for (const auto& p : map.portals)
      std::fprintf(stderr, "portal kind %d (%d, %d) -> (%d, %d)\n", p.kind, p.x, p.y, p.target_x, p.target_y);
  if (std::getenv("QV_PLAY_TRACE") && std::string(std::getenv("QV_PLAY_TRACE")) == "7")
    for (const auto& b : map.platforms)
      std::fprintf(stderr, "platform (%d, %d) %dx%d dir %d %d way %d..%d\n", b.x, b.y, b.width, b.height, b.dir_x, b.dir_y,
                   b.range_min, b.range_max);
  const Cell start{map.start_x, map.start_y};
  if (!plan_from(start)) return;
  replans_ = 0;
}

bool ScriptedPlayer::replan(Cell c, const char* too_often, const char* doing) {
  if (replans_ > kMaxReplans) {
    fail(too_often);
    return false;
  }
  if (doing) doing_ = doing;
  return plan_from(c);
}

void ScriptedPlayer::missed(const RouteStep& s) {
  for (auto& m : misses_)
    if (m.from == s.from && m.to == s.to) {
      ++m.count;
      return;
    }
  misses_.push_back({s.from, s.to, 1});
}

void ScriptedPlayer::shun(const RouteStep& s) {
  missed(s);
  for (auto& m : misses_)
    if (m.from == s.from && m.to == s.to) m.count = std::max(m.count, kShunAfter);
}

bool ScriptedPlayer::shunned(const RouteStep& s) const {
  for (const auto& m : misses_)
    if (m.count >= kShunAfter && m.from == s.from && m.to == s.to) return true;
  return false;
}

bool ScriptedPlayer::shuns(const level::Route& r) const {
  return std::any_of(r.steps.begin(), r.steps.end(), [&](const RouteStep& st) { return shunned(st); });
}

std::optional<level::Route> ScriptedPlayer::route_around(Cell c) const {
  auto r = model_.route(c, *exit_);
  if (!r || !shuns(*r)) return r;
  // A move that keeps failing: another way, through the nearest standing cell from
  // which a route without it goes on to the exit (as a person would try elsewhere).
  const std::vector<uint8_t> reach = model_.reachable(c);
  std::vector<std::pair<double, Cell>> near;
  for (int32_t x = 0; x < map_.width; ++x)
    for (int32_t y = 0; y + 1 < map_.height; ++y)
      if (reach[static_cast<size_t>(x) * static_cast<size_t>(map_.height) + static_cast<size_t>(y)] &&
          !map_.solid(x, y) && map_.solid(x, y + 1) && !(Cell{x, y} == c))
        near.push_back({std::hypot(x - c.x, y - c.y), Cell{x, y}});
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < near.size() && i < kWaypoints; ++i) {
    const Cell w = near[i].second;
    auto there = model_.route(c, w);
    if (!there || !(there->start == r->start) || there->steps.empty() || !(there->steps.back().to == w) ||
        shuns(*there))
      continue;
    auto on = model_.route(w, *exit_);
    if (!on || !(on->start == w) || shuns(*on)) continue;
    there->steps.insert(there->steps.end(), on->steps.begin(), on->steps.end());
    return there;
  }
  return r;
}

bool ScriptedPlayer::plan_from(Cell c) {
  ++replans_;
  auto r = route_around(c);
  if (std::getenv("QV_PLAY_TRACE"))
    std::fprintf(stderr, "route from (%d, %d): %s, start (%d, %d), %zu steps; %s\n", c.x, c.y, r ? "found" : "none",
                 r ? r->start.x : -1, r ? r->start.y : -1, r ? r->steps.size() : 0, doing_.c_str());
  if (std::getenv("QV_PLAY_TRACE") && std::string(std::getenv("QV_PLAY_TRACE")) == "2") {
    for (int32_t y = c.y - 5; y <= c.y + 10; ++y) {
      std::string line;
      for (int32_t x = c.x - 12; x <= c.x + 12; ++x) {
        char ch = !map_.contains(x, y) ? ' ' : map_.solid(x, y) ? '#' : '.';
        for (const auto& sp : map_.spikes)
          if (y == sp.y && x >= sp.x && x < sp.x + sp.length) ch = '^';
        for (const auto& rp : map_.ramps)
          for (int32_t i = 0; i < std::abs(rp.length); ++i)
            if (x == rp.x + (rp.length > 0 ? i : -i) && y == rp.y + i) ch = rp.length > 0 ? '\\' : '/';
        for (const auto& b : map_.platforms)
          if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) ch = '=';
        if (x == c.x && y == c.y) ch = '@';
        if (r && x == r->start.x && y == r->start.y) ch = 'S';
        line += ch;
      }
      std::fprintf(stderr, "  %3d %s\n", y, line.c_str());
    }
  }
  if (!r) {
    fail("no route to the exit from " + cell_text(c));
    return false;
  }
  route_ = std::move(*r);
  forget_portals();
  detour_ = fetching_brother_ = false;
  fall_to_start_ = !(route_.start == c);
  step_ = 0;
  step_frames_ = 0;
  phase_ = Phase::Start;
  return true;
}

void ScriptedPlayer::next_step() {
  ++step_;
  forget_portals();
  step_frames_ = 0;
  wait_frames_ = 0;
  phase_ = Phase::Start;
}

std::string ScriptedPlayer::where() const {
  std::ostringstream s;
  s << "at " << cell_text(last_cell_);
  if (step_ < route_.steps.size()) {
    const RouteStep& st = route_.steps[step_];
    s << ", step " << step_ + 1 << "/" << route_.steps.size() << " " << level::move_name(st.move) << " "
      << cell_text(st.from) << "->" << cell_text(st.to);
  }
  if (!doing_.empty()) s << ", " << doing_;
  s << ", " << replans_ << " new routes";
  return s.str();
}

ScriptedPlayer::View ScriptedPlayer::look(ECS::World& world) const {
  View v;
  const double t = phys_.tile;
  if (!player_list().empty()) {
    const Entity p = player_list().front();
    if (const auto pos = p.get_if<PhysicsPositionComponent>()) {
      v.b = {pos->x, pos->y, pos->vx, pos->vy};
      v.body = p.has<PhysicsBodyComponent>();
    }
    v.standing = p.has<IsStanding>();
    v.teleporting = p.has<IsTeleporting>();
    if (const auto a = p.get_if<JumpPlayerAccumulator>()) v.acc = a->force;
    if (const auto h = p.get_if<Health>()) v.hp = h->hp;
    v.can_throw = !p.has<ThrowDelay>() && !p.has<ShouldThrow>();
  }
  v.cell = flight_.cell_of(v.b.x, v.b.y);
  // After a hard landing the body may sit a little into the floor: he stands above it.
  if (map_.contains(v.cell.x, v.cell.y) && map_.solid(v.cell.x, v.cell.y) && map_.contains(v.cell.x, v.cell.y - 1) &&
      !map_.solid(v.cell.x, v.cell.y - 1) && v.b.y - phys_.radius < v.cell.y * phys_.tile)
    --v.cell.y;
  // Perched on the corner of the next column's floor: he stands in that column.
  if (v.standing && map_.contains(v.cell.x, v.cell.y + 1) && !map_.solid(v.cell.x, v.cell.y + 1)) {
    const int32_t nx = v.b.x - v.cell.x * phys_.tile < 0.5 * phys_.tile ? v.cell.x - 1 : v.cell.x + 1;
    if (map_.contains(nx, v.cell.y + 1) && map_.solid(nx, v.cell.y + 1) && !map_.solid(nx, v.cell.y)) v.cell.x = nx;
  }
  if (!brother_list().empty() && level_ > 3) {
    const Entity g = brother_list().front();
    if (const auto pos = g.get_if<PhysicsPositionComponent>()) {
      v.brother = true;
      v.bro_x = pos->x, v.bro_y = pos->y;
      v.bro_dist = std::hypot(pos->x - v.b.x, pos->y - v.b.y);
      if (const auto marked = world.pool<MarkedByBrother>().first_entity())
        if (const auto at = marked->get_if<PhysicsPositionComponent>()) {
          v.bro_fetching = true;
          v.loot_x = at->x, v.loot_y = at->y;
        }
    }
  }
  // Platforms: matched to the map's blocks by their fixed axis and range.
  v.platforms.assign(map_.platforms.size(), std::nullopt);
  const auto& pool = world.pool<IsMovingPlatform>();
  for (int32_t s = 0; s < pool.count; ++s) {
    const Entity e{pool.entities[static_cast<size_t>(s)], &world};
    const IsMovingPlatform m = pool.value_at(s);
    const auto pos = e.get_if<PhysicsPositionComponent>();
    if (!pos) continue;
    for (size_t i = 0; i < map_.platforms.size(); ++i) {
      const auto& b = map_.platforms[i];
      const bool horizontal = b.dir_x != 0;
      if (horizontal != m.horizontal) continue;
      const float min = static_cast<float>((horizontal ? b.range_min + 1 : b.range_min + 2) * t);
      const float max = static_cast<float>((horizontal ? b.range_max - b.width : b.range_max - b.height) * t);
      const double fixed = horizontal ? pos->y - b.y * t : pos->x - b.x * t;
      if (min != m.min || max != m.max || std::abs(fixed) > 1.0) continue;
      v.platforms[i] = Box{pos->x, pos->y, pos->x + b.width * t, pos->y + b.height * t};
      break;
    }
  }
  auto enemies = [&](const auto& pool, bool ghost) {
    for (int32_t s = 0; s < pool.count; ++s) {
      const Entity e{pool.entities[static_cast<size_t>(s)], &world};
      if (e.has<EnemyDying>() || !e.has<PhysicsBodyComponent>()) continue;
      if (const auto pos = e.get_if<PhysicsPositionComponent>())
        v.enemies.push_back({pos->x, pos->y, pos->vx, pos->vy, ghost});
    }
  };
  const auto& loot = world.pool<Lootable>();
  for (int32_t s = 0; s < loot.count; ++s) {
    const Entity e{loot.entities[static_cast<size_t>(s)], &world};
    if (const auto pos = e.get_if<PhysicsPositionComponent>())
      v.loot.push_back({e.id, loot.value_at(s).kind, flight_.cell_of(pos->x, pos->y)});
  }
  enemies(world.pool<SkeletonAI>(), false);
  enemies(world.pool<GhostAI>(), true);
  if (const Inventory* inv = world.singleton_pointer<Inventory>()) {
    v.flowers = inv->flowers;
    v.statues = inv->statues;
  }
  v.can_throw = v.can_throw && v.flowers > 0;
  return v;
}

void ScriptedPlayer::decide(ECS::World& world) {
  now_ = {};
  ++frame_;
  const View v = look(world);
  if (!gave_up()) {
    if (!v.body || v.teleporting) {
      doing_ = "carried by a portal";
      carried_ = true;
    } else {
      last_cell_ = v.cell;
      seen_.resize(v.platforms.size(), {1e18, -1e18, 1e18, -1e18});
      for (size_t i = 0; i < v.platforms.size(); ++i)
        if (const auto& b = v.platforms[i])
          seen_[i] = {std::min(seen_[i][0], b->x0), std::max(seen_[i][1], b->x0), std::min(seen_[i][2], b->y0),
                      std::max(seen_[i][3], b->y0)};
      std::vector<std::optional<Box>> boxes = v.platforms;
      std::vector<Box> solid;
      for (const auto& b : boxes)
        if (b) solid.push_back(*b);
      flight_.set_platforms(std::move(solid));
      if (std::getenv("QV_PLAY_TRACE") && v.hp < last_hp_) {
        double best = 1e9;
        const View::Enemy* near = nullptr;
        for (const auto& e : v.enemies)
          if (std::hypot(e.x - v.b.x, e.y - v.b.y) < best) best = std::hypot(e.x - v.b.x, e.y - v.b.y), near = &e;
        std::fprintf(stderr, "hp %.0f at %.0f %.0f v %.0f %.0f; nearest enemy %.0f px (%.0f, %.0f)%s, %zu enemies, %d flowers, %zu loot\n",
                     v.hp, v.b.x, v.b.y, v.b.vx, v.b.vy, best, near ? near->x : 0.0, near ? near->y : 0.0, near && near->ghost ? " ghost" : "",
                     v.enemies.size(), v.flowers, v.loot.size());
        std::fprintf(stderr, "  (%s)\n", where().c_str());
      }
      if (std::getenv("QV_PLAY_TRACE") && v.hp < last_hp_)
        for (size_t i = 0; i < v.platforms.size(); ++i)
          if (v.platforms[i] && std::abs(v.platforms[i]->x0 - v.b.x) < 300 && std::abs(v.platforms[i]->y0 - v.b.y) < 300)
            std::fprintf(stderr, "  platform %zu at %.0f %.0f .. %.0f %.0f\n", i, v.platforms[i]->x0, v.platforms[i]->y0,
                         v.platforms[i]->x1, v.platforms[i]->y1);
      last_hp_ = v.hp;
      if (std::getenv("QV_PLAY_TRACE") && std::string(std::getenv("QV_PLAY_TRACE")) == "4" && v.brother && ++bro_trace_ % 20 == 0)
        std::fprintf(stderr, "bro %.0f %.0f d %.0f fetch %d loot %.0f %.0f | player %.0f %.0f (%s)\n", v.bro_x, v.bro_y,
                     v.bro_dist, v.bro_fetching, v.loot_x, v.loot_y, v.b.x, v.b.y, where().c_str());
      if (std::getenv("QV_PLAY_TRACE") && v.flowers != last_flowers_)
        std::fprintf(stderr, "flowers %d -> %d\n", last_flowers_, v.flowers);
      last_flowers_ = v.flowers;
      if (std::getenv("QV_PLAY_TRACE") && std::string(std::getenv("QV_PLAY_TRACE")) == "3" && have_pred_)
        std::fprintf(stderr, "real %.1f %.1f v %.0f %.0f st %d | sim %.1f %.1f v %.0f %.0f st %d | keys %d %d\n", v.b.x,
                     v.b.y, v.b.vx, v.b.vy, v.standing, pred_.b.x, pred_.b.y, pred_.b.vx, pred_.b.vy, pred_.standing,
                     sent_.empty() ? 0 : sent_.back().dir, sent_.empty() ? 0 : sent_.back().jump);
      if (std::getenv("QV_PLAY_TRACE") && (std::string(std::getenv("QV_PLAY_TRACE")) == "6" ||
                                     (std::string(std::getenv("QV_PLAY_TRACE")) == "5" && frame_ % 30 == 0)))
        std::fprintf(stderr, "f%d (%d, %d) %.0f %.0f v %.0f %.0f%s bro %.0f%s | %s\n", frame_, v.cell.x, v.cell.y,
                     v.b.x, v.b.y, v.b.vx, v.b.vy, v.standing ? " st" : "", v.bro_dist, v.bro_fetching ? " fetching" : "",
                     where().c_str());
      // Resting on something that is no floor (spikes, an enemy): as good as landed.
      rest_frames_ = !v.standing && std::abs(v.b.vy) < 5 ? rest_frames_ + 1 : 0;
      now_ = steer(v);
      dodge(v, now_);
      prev_platforms_ = v.platforms;
      aim(v, now_);
      now_.heal = v.hp < 30 && v.statues > 0;
    }
  }
  const bool was_jumping = !sent_.empty() && sent_.back().jump;
  sent_.push_back({now_.dir, now_.jump, true, now_.jump && !was_jumping && v.standing});
  if (sent_.size() > 2) sent_.erase(sent_.begin());
  if (v.body) {
    // What the look-ahead expects after the next frame, for the trace.
    pred_ = StepState{v.b, v.standing, v.acc};
    bool hurt = false;
    step(flight_, pred_, sent_.front(), hurt);
    have_pred_ = true;
  }
}

void ScriptedPlayer::press(int64_t engine_frame, qv::headless::FrameInput& in) {
  // The game binds no Enter: tapping it all the time only leaves story screens.
  in.key(kEnter, engine_frame % 2 == 1);
  in.key(kA, now_.dir < 0);
  in.key(kD, now_.dir > 0);
  in.key(kW, now_.jump);
  in.key(kF1, now_.heal && engine_frame % 2 == 1);
  in.cursor(now_.cursor_x, now_.cursor_y);
  const bool click = now_.throw_flower && !mouse_was_down_;
  in.button(0, click);
  mouse_was_down_ = click;
}

bool ScriptedPlayer::brother_ready(const View& v, const RouteStep& s) {
  if (level_ < 4 || !v.brother || fetching_brother_) return true;
  // He follows while within his range: after the move he must still be, with room.
  const double range = game_config().brother_range;
  const double moved = std::hypot((s.to.x - s.from.x) * phys_.tile, (s.to.y - s.from.y) * phys_.tile);
  double need = std::clamp(range - moved - 100.0, 40.0, 0.75 * range);
  // A fall may land lower than planned and leave him behind: he starts it close.
  if (s.to.y > s.from.y + 2) need = std::min(need, 200.0);
  // What counts is his distance from where the move ends.
  const double after = std::hypot(cx(s.to.x) - v.bro_x, rest_y(s.to.y) - v.bro_y);
  // While he fetches loot he turns back to the player from it, and holds if the
  // player is out of his range by then: only the loot's distance from where the
  // move ends counts.
  const bool busy = v.bro_fetching && !loot_stays_near(v, s);
  // A wall may keep him from coming nearer: after a while a smaller margin will do.
  // (Not while he fetches loot: then he is drawn away, and comes back once he has it.)
  const bool stalled = wait_frames_ > 180 && !v.bro_fetching &&
                       (v.bro_dist <= range - moved - 80.0 || after <= range - 60.0);
  // Carried by a moving platform, waiting costs its whole round: any distance that
  // keeps him in range after the move will do.
  bool carried = false;
  for (size_t i = 0; i < v.platforms.size(); ++i)
    if (const auto& box = v.platforms[i])
      carried = carried || (v.standing && v.b.x > box->x0 - 6 && v.b.x < box->x1 + 6 &&
                            std::abs(box->y0 - (v.b.y + phys_.radius)) < 12);
  if (carried && !v.bro_fetching) need = std::max(need, range - moved - 80.0);
  const bool ready = v.bro_fetching ? !busy : v.bro_dist <= need || stalled;
  if (ready) {
    wait_frames_ = 0;
    return true;
  }
  doing_ = "waiting for the brother (" + std::to_string(static_cast<int>(v.bro_dist)) + " px)";
  // Held out of range above him (he fetched loot up there while the player was in
  // the air): a high jump in place brings the player within his range for a
  // moment, and he comes nearer while it lasts.
  const double apex = v.b.y - 180.0;  // the held jump rises some 210 px
  if (!v.bro_fetching && v.standing && call_frames_ == 0 && v.bro_dist > range - 20 &&
      std::hypot(v.bro_x - v.b.x, v.bro_y - apex) < range - 40) {
    call_frames_ = 45;
    doing_ = "jumping to call the brother (" + std::to_string(static_cast<int>(v.bro_dist)) + " px)";
  }
  // Left behind, he holds where he lost the player: go back for him. He also holds
  // when the loot he fetches lies out of his range from the player (it was marked
  // before a move): go back toward it before he gets there.
  const bool loot_far = v.bro_fetching && std::hypot(v.loot_x - v.b.x, v.loot_y - v.b.y) > range - 40.0;
  const double tx = loot_far ? v.loot_x : v.bro_x, ty = loot_far ? v.loot_y : v.bro_y;
  if ((v.bro_fetching ? loot_far : v.bro_dist > range * 0.9) && !fetching_brother_ && v.standing && wait_frames_ % 60 == 1) {
    // The reachable standing cell nearest to him (he may hover inside ground).
    // Only cells the exit can still be reached from, under his rules.
    const std::vector<uint8_t> reach = model_.reachable(v.cell);
    std::vector<std::pair<double, Cell>> near;
    for (int32_t x = 0; x < map_.width; ++x)
      for (int32_t y = 0; y < map_.height; ++y) {
        if (!map_.contains(x, y) || !map_.contains(x, y + 1) || map_.solid(x, y) || !map_.solid(x, y + 1)) continue;
        if (!reach[static_cast<size_t>(x) * static_cast<size_t>(map_.height) + static_cast<size_t>(y)]) continue;
        near.push_back({std::hypot(cx(x) - tx, rest_y(y) - ty), Cell{x, y}});
      }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Cell c = v.cell;
    double best = 1e18;
    for (size_t i = 0; i < near.size() && i < 12; ++i)
      if (near[i].second == v.cell || model_.route(near[i].second, *exit_)) {
        best = near[i].first, c = near[i].second;
        break;
      }
    auto r = model_.route(v.cell, c);
    if (std::getenv("QV_PLAY_TRACE"))
      std::fprintf(stderr, "brother at %.0f %.0f: nearest reachable (%d, %d) %.0f px from him, %s\n", v.bro_x, v.bro_y,
                   c.x, c.y, best, r ? "route found" : "no route");
    if (r && !r->steps.empty() && r->start == v.cell) {
      route_ = std::move(*r);
      step_ = 0;
      step_frames_ = 0;
      phase_ = Phase::Start;
      detour_ = fetching_brother_ = true;
      wait_frames_ = 0;
      doing_ = "going back for the brother";
      rerouted_ = true;
      return true;
    }
  }
  if (++wait_frames_ > 1500)
    fail("the brother stays " + std::to_string(static_cast<int>(v.bro_dist)) + " px away");
  return false;
}

bool ScriptedPlayer::loot_stays_near(const View& v, const RouteStep& s) const {
  const double range = game_config().brother_range;
  const double end = std::hypot(cx(s.to.x) - v.loot_x, rest_y(s.to.y) - v.loot_y);
  // A walk ends where it is planned; a jump or a fall may end a little off, and a
  // fall lower than planned: more room for those.
  if (s.move == Move::Walk || s.move == Move::Ramp) return end <= range - kWalkLootMargin;
  double far = end;
  if (s.to.y > s.from.y) far = std::max(far, std::hypot(cx(s.to.x) - v.loot_x, rest_y(s.to.y + 2) - v.loot_y));
  return far <= range - kMoveLootMargin;
}

std::optional<ScriptedPlayer::PlatformRide> ScriptedPlayer::along_platform(const View& v) const {
  // The sideways platform he stands on.
  std::optional<Box> on;
  size_t on_index = 0;
  for (size_t i = 0; i < v.platforms.size() && i < map_.platforms.size(); ++i) {
    const auto& box = v.platforms[i];
    if (box && map_.platforms[i].dir_x != 0 && v.b.x > box->x0 - 6 && v.b.x < box->x1 + 6 &&
        std::abs(box->y0 - (v.b.y + phys_.radius)) < 12)
      on = box, on_index = i;
  }
  if (!on) return std::nullopt;
  auto over_way = [&](const RouteStep& w) {
    return w.move == Move::Walk && map_.contains(w.to.x, w.to.y + 1) && !map_.solid(w.to.x, w.to.y + 1);
  };
  size_t end = step_;
  while (end < route_.steps.size() && over_way(route_.steps[end])) ++end;
  if (end == step_) return std::nullopt;
  PlatformRide r;
  // Already at one of the cells, or on the floor after them: on from there.
  const size_t last = end < route_.steps.size() && route_.steps[end].move == Move::Walk ? end : end - 1;
  for (size_t k = last + 1; k-- > step_;)
    if (route_.steps[k].to == v.cell) {
      r.skip_to = k + 1;
      return r;
    }
  const double mid = (on->x0 + on->x1) / 2;
  if (last == end) {
    // Brought next to the floor the way leads to: step off onto it.
    const Cell off = route_.steps[end].to;
    const double edge = off.x * phys_.tile + (off.x * phys_.tile < mid ? phys_.tile : 0.0);
    const double gap = std::min(std::abs(edge - on->x0), std::abs(edge - on->x1));
    if (off.y == v.cell.y && gap < 12 && std::abs(cx(off.x) - v.b.x) < 1.6 * phys_.tile) {
      r.c.dir = sign(cx(off.x) - v.b.x);
      return r;
    }
  }
  // Else he waits on its side toward the floor the way leads to, so that it brings
  // him there; he creeps over it, for it carries a still player and a fast one
  // runs off its end.
  const int dir = sign(route_.steps[last].to.x - route_.steps[step_].from.x);
  const double x = dir > 0 ? on->x1 - phys_.radius - 10 : dir < 0 ? on->x0 + phys_.radius + 10 : mid;
  const double pvx = on_index < prev_platforms_.size() && prev_platforms_[on_index]
                         ? (on->x0 - prev_platforms_[on_index]->x0) / phys_.dt
                         : 0.0;
  const double dx = x - v.b.x;
  if (std::abs(dx) > 6 && (v.b.vx - pvx) * sign(dx) < 60) r.c.dir = sign(dx);
  return r;
}

bool ScriptedPlayer::platform_ready(const View& v, const RouteStep& s) {
  if (s.move == Move::Ride || s.move == Move::Portal) return true;
  const Cell c = s.to;
  if (!map_.contains(c.x, c.y + 1) || map_.solid(c.x, c.y + 1)) return true;
  const double t = phys_.tile;
  for (size_t i = 0; i < map_.platforms.size(); ++i) {
    const auto& b = map_.platforms[i];
    bool rides = false;
    if (b.dir_x != 0)
      rides = c.y == b.y - 1 && c.x >= b.range_min + 1 && c.x <= b.range_max - 1;
    else
      rides = c.x >= b.x && c.x < b.x + b.width && c.y >= b.range_min + 1 && c.y <= b.range_max - b.height - 1;
    rides = rides || (c.y == b.y - 1 && c.x >= b.x && c.x < b.x + b.width);
    if (!rides) continue;
    const auto& box = v.platforms[i];
    if (!box) return true;
    const double top = (c.y + 1) * t;
    // Where it will be when he gets to the cell's middle (the walk takes a few
    // frames and the keys are felt two frames late), and a little after: it must
    // be under him then, with a body's room on both sides, and at his feet.
    const bool moved = i < prev_platforms_.size() && prev_platforms_[i].has_value();
    const double vx = moved ? box->x0 - prev_platforms_[i]->x0 : 0.0;
    const double vy = moved ? box->y0 - prev_platforms_[i]->y0 : 0.0;
    const double arrive = 6.0 + std::abs(cx(c.x) - v.b.x) / 4.0;
    bool ok = true;
    if (s.move == Move::Drop) {
      // A fall onto it lands where it will be by then: over the edge (the walk is
      // slowed near it) and down the rows, with some frames either side.
      const double edge = sign(s.across) > 0 ? (s.from.x + 1) * t : s.from.x * t;
      double frames = 6.0 + (std::abs(edge - v.b.x) + phys_.radius) / (0.5 * phys_.speed * phys_.dt);
      for (double y = 0, vy = 0; y < (s.to.y - s.from.y) * t && frames < 600; frames += 1) {
        vy = vy * phys_.keep + phys_.gravity * phys_.dt;
        y += vy * phys_.dt;
      }
      const auto& mb = map_.platforms[i];
      // Its box moves back and forth between the ends of its way.
      auto at = [&](double start, double speed, double lo, double hi, double f) {
        if (hi <= lo) return start;
        double p = start + speed * f - lo;
        const double span = hi - lo;
        p = std::fmod(p, 2 * span);
        if (p < 0) p += 2 * span;
        return lo + (p <= span ? p : 2 * span - p);
      };
      // Something may turn it before the end of its way: after a whole pass, the
      // ends it was seen at count, and a landing a cell off the planned one (he
      // steers onto it in the air) will do.
      const bool known = step_frames_ > 300 && i < seen_.size();
      const double w = box->x1 - box->x0;
      const bool short_way = known && (mb.dir_x != 0 ? seen_[i][0] > cx(c.x) - 8 || seen_[i][1] + w < cx(c.x) + 8
                                                     : seen_[i][2] > top + 12 || seen_[i][3] < top - 12);
      const double slack = short_way ? 1.5 * t : -8.0;
      for (const double f : {frames - 4.0, frames, frames + 4.0}) {
        double x0 = box->x0, y0 = box->y0;
        if (mb.dir_x != 0)
          x0 = known ? at(box->x0, vx, seen_[i][0], seen_[i][1], f)
                     : at(box->x0, vx, (mb.range_min + 1) * t, (mb.range_max - mb.width) * t, f);
        else
          y0 = known ? at(box->y0, vy, seen_[i][2], seen_[i][3], f)
                     : at(box->y0, vy, (mb.range_min + 2) * t, (mb.range_max - mb.height) * t, f);
        const double x1 = x0 + (box->x1 - box->x0);
        ok = ok && std::abs(y0 - top) < 12 && x0 <= cx(c.x) + slack && x1 >= cx(c.x) - slack;
      }
    } else if (s.move != Move::Walk) {
      // A jump takes its own time and lands on it wherever it is: level and under the cell.
      const double behind = vx > 0.1 ? 45.0 : 12.0, ahead = vx < -0.1 ? 45.0 : 12.0;
      ok = std::abs(box->y0 - top) < 10 && box->x0 <= cx(c.x) - behind && box->x1 >= cx(c.x) + ahead;
    }
    for (const double f : {arrive, arrive + 15.0}) {
      if (s.move != Move::Walk) break;
      const double x0 = box->x0 + vx * f, x1 = box->x1 + vx * f, y0 = box->y0 + vy * f;
      ok = ok && x0 <= cx(c.x) - phys_.radius - 4 && x1 >= cx(c.x) + phys_.radius + 4;
      if (f == arrive) ok = ok && std::abs(y0 - top) < 10;
    }
    if (ok) return true;
    doing_ = "waiting for platform " + std::to_string(i);
    if (++wait_frames_ > 2400) fail("platform " + std::to_string(i) + " never came under " + cell_text(c));
    return false;
  }
  return true;
}

// Pushing without moving for more than `patience` frames (caught on an edge or at
// the foot of a lip): a short hop frees him. True while the hop holds the jump key.
bool ScriptedPlayer::hop_when_stalled(Controls& c, bool pushing_in_place, int patience) {
  if (pushing_in_place) {
    if (++stall_frames_ > patience) hop_frames_ = 5, stall_frames_ = 0;
  } else {
    stall_frames_ = 0;
  }
  if (hop_frames_ == 0) return false;
  --hop_frames_;
  c.jump = true;
  return true;
}

Controls ScriptedPlayer::walk_to(const View& v, double x, bool pass) {
  Controls c;
  const double dx = x - v.b.x;
  if (pass) {
    c.dir = std::abs(dx) > 2 ? sign(dx) : 0;
    return c;
  }
  const double vx = v.b.vx;
  const double stop = vx * vx / 2400.0 + std::abs(vx) * 0.05 + 3.0;
  if (std::abs(dx) < 3 && std::abs(vx) < 30) return c;
  if (sign(dx) * vx > 0 && std::abs(dx) < stop) return c;
  c.dir = sign(dx);
  return c;
}

namespace {

// Air steering toward x: full force until the remaining way is what the air force
// can still brake, then against the motion.
int seek(const Physics& p, const Body& b, double x) {
  const double a = p.air_force / p.mass;
  const double dx = x - b.x;
  const double want = std::abs(dx) < 4 ? 0.0 : sign(dx) * std::min(p.speed, std::sqrt(2 * a * std::abs(dx)) * 0.85);
  const double e = want - b.vx;
  return std::abs(e) < 20 ? 0 : sign(e);
}

}  // namespace

Controls ScriptedPlayer::in_air(const View& v, Cell goal) {
  const double gx = cx(goal.x);
  const bool exit = goal_is_exit(goal);
  struct Choice {
    double score = 1e18;
    Keys first;
  } best;
  const std::vector<int> holds = v.acc > 0 ? std::vector<int>{0, 2, 4, 8, 16} : std::vector<int>{0};
  static const int ks[] = {0, 3, 6, 10, 16, 24, 36};
  for (int hold : holds)
    for (int d1 : {-1, 0, 1})
      for (int k : ks) {
        if (k == 0 && d1 != 0) continue;
        auto policy = [&](int f, const StepState& st) {
          return Keys{f < k ? d1 : seek(phys_, st.b, gx), f < hold};
        };
        const auto o = flight_.run(v.b, v.standing, v.acc, sent_, policy, goal, 150);
        const bool ok = (o.landed && o.cell == goal) || (exit && o.passed);
        double score = ok ? std::abs(o.end.x - gx) : 1000 + std::hypot(o.end.x - gx, o.end.y - rest_y(goal.y));
        if (o.hurt) score += 300;
        if (o.carried) score += 2000;
        score += 0.01 * k;
        if (score < best.score) {
          StepState dummy{v.b, v.standing, v.acc};
          best = {score, policy(0, dummy)};
        }
      }
  Controls c;
  c.dir = best.first.dir;
  c.jump = best.first.jump;
  return c;
}

std::optional<int> ScriptedPlayer::drop_push(const View& v, const RouteStep& s) {
  const int dir = sign(s.across);
  const double gx = cx(s.to.x);
  const bool exit = goal_is_exit(s.to);
  double best = 1e18;
  int pick = dir;
  // Push for k more frames, then coast and steer in the air toward the cell.
  static const int ks[] = {0, 1, 2, 4, 7, 11, 16, 24, 40};
  for (int k : ks) {
    auto policy = [&](int f, const StepState& st) {
      return Keys{f < k ? dir : st.standing ? 0 : seek(phys_, st.b, gx), false};
    };
    const auto o = flight_.run(v.b, true, 0, sent_, policy, s.to, 200);
    const bool ok = (o.landed && o.cell == s.to) || (exit && o.passed);
    double score = ok ? std::abs(o.end.x - gx) : 1000 + std::hypot(o.end.x - gx, o.end.y - rest_y(s.to.y));
    if (o.hurt) score += 300;
    if (o.carried) score += 2000;
    if (score < best) best = score, pick = k > 0 ? dir : 0;
  }
  if (best >= 1000) return std::nullopt;
  // Coasting only carries him when he moves: at rest (perched on a corner the
  // look-ahead may see otherwise) he pushes.
  if (pick == 0 && v.b.vx * dir < 30) return dir;
  return pick;
}

Controls ScriptedPlayer::touch_below(const View& v, const RouteStep& s) {
  const double gx = cx(s.to.x);
  if (!v.standing) return Controls{seek(phys_, v.b, gx)};
  // Walk one way off the floor at up to `most` px/s, push on for k frames in the
  // air, then steer toward the portal's column: the first the look-ahead sees
  // touch a portal (with no goal cell, any portal counts).
  static const int ks[] = {0, 4, 11, 24};
  const int toward = sign(gx - v.b.x) == 0 ? 1 : sign(gx - v.b.x);
  for (const double most : {60.0, 150.0, 220.0, 300.0, phys_.speed})
    for (int k : ks)
      for (int dir : {toward, -toward}) {
        int air = 0;
        auto policy = [&](int, const StepState& st) {
          if (st.standing && air == 0) return Keys{st.b.vx * dir < most ? dir : 0, false};
          return Keys{air++ < k ? dir : seek(phys_, st.b, gx), false};
        };
        const auto o = flight_.run(v.b, true, 0, sent_, policy, Cell{-1, -1}, 240);
        if (!o.carried) continue;
        return Controls{v.b.vx * dir < most ? dir : 0};
      }
  return walk_to(v, gx, false);
}

Controls ScriptedPlayer::jump_step(const View& v, const RouteStep& s) {
  const int dir = sign(s.across);
  const Cell goal = s.to;
  const double gx = cx(goal.x);
  const bool exit = goal_is_exit(goal);
  const double t = phys_.tile;
  // The best jump from a body state, over held lengths and first steering.
  struct Try {
    double score = 1e18;
    Keys first;
    std::optional<Cell> rest;  // where it comes to stand
  };
  auto best_jump = [&](Body b, const std::vector<Keys>& pending) {
    Try best;
    static const int hs[] = {1, 2, 3, 4, 6, 8, 10};
    static const int ks[] = {0, 4, 8, 14, 24, 36};
    for (int hold : hs)
      for (int d1 : {-1, 0, 1})
        for (int k : ks) {
          if (k == 0 && d1 != 0) continue;
          auto policy = [&](int f, const StepState& st) {
            return Keys{f < k ? d1 : seek(phys_, st.b, gx), f < hold};
          };
          const auto o = flight_.run(b, true, 0, pending, policy, goal, 160);
          const bool ok = (o.landed && o.cell == goal) || (exit && o.passed);
          double score = ok ? std::abs(o.end.x - gx) : 1000 + std::hypot(o.end.x - gx, o.end.y - rest_y(goal.y));
          if (o.hurt) score += 300;
        if (o.carried) score += 2000;
          score += 0.01 * k + 0.1 * hold;
          if (score < best.score) {
            StepState dummy{b, true, 0};
            best = {score, policy(0, dummy), o.landed ? std::optional<Cell>(o.cell) : std::nullopt};
          }
        }
    return best;
  };
  // The floor the jump leaves from: its row's standing cells next to `from`.
  auto floor_at = [&](int32_t x) {
    return map_.contains(x, s.from.y) && !map_.solid(x, s.from.y) && map_.contains(x, s.from.y + 1) &&
           map_.solid(x, s.from.y + 1);
  };
  if (phase_ == Phase::Start) {
    // Plan: a standing jump from near the cell's middle if one reaches, else a run-up.
    const double home = cx(s.from.x);
    const int back = dir == 0 ? 1 : dir;
    int back_cells = 0;
    while (back_cells < 2 && floor_at(s.from.x - back * (back_cells + 1))) ++back_cells;
    const double back_room = back_cells * t;
    struct Cand {
      double x, vx, cost;
    };
    std::vector<Cand> cands;
    const int d = dir == 0 ? 1 : dir;
    for (double off : {0.0, -16.0, 16.0, -8.0, 8.0}) cands.push_back({home + d * off, 0.0, std::abs(off) * 0.2});
    if (back_room > 0) cands.push_back({home - d * 40.0, 0.0, 10.0});
    if (dir != 0)
      for (double off : {-20.0, 0.0, 20.0}) cands.push_back({home + d * off, d * phys_.speed, 30.0 + std::abs(off) * 0.1});
    double best_score = 1e18;
    Cand pick = cands.front();
    std::optional<Cell> rest;
    for (const Cand& c : cands) {
      const Try tr = best_jump({c.x, v.standing ? v.b.y : rest_y(s.from.y), c.vx, 0}, {});
      const double score = tr.score + c.cost;
      if (score < best_score) best_score = score, pick = c, rest = tr.rest;
    }
    // No way to land found, and the best try ends where no route goes on to the
    // exit: another route that goes around the jump, when there is one.
    if (best_score >= 1000 && v.standing && rest && !shunned(s) && !model_.route(*rest, *exit_)) {
      shun(s);
      replan(v.cell, "missed landings too often", "a jump into a dead end gone around");
      return {};
    }
    running_jump_ = pick.vx != 0;
    take_off_x_ = pick.x;
    // The run-up starts as far back as the floor allows, a body's width from its end.
    const double far_back = home - d * (back_room + 0.5 * t - phys_.radius - 2);
    run_from_x_ = running_jump_ ? pick.x - d * std::min(1.5 * t, std::abs(pick.x - far_back)) : pick.x;
    phase_ = Phase::Approach;
    air_frames_ = 0;
    if (std::getenv("QV_PLAY_TRACE"))
      std::fprintf(stderr, "jump (%d,%d)->(%d,%d): %s from %.0f take-off %.0f, score %.1f; body %.0f %.0f\n", s.from.x,
                   s.from.y, s.to.x, s.to.y, pick.vx != 0 ? "running" : "standing", run_from_x_, pick.x, best_score,
                   v.b.x, v.b.y);
    doing_ = std::string(running_jump_ ? "running" : "standing") + " jump planned" +
             (best_score >= 1000 ? " (no sure way)" : "");
  }
  if (phase_ == Phase::Approach) {
    if (!v.standing) {
      ++air_frames_;
      if (air_frames_ > 20) phase_ = Phase::Air;  // left the floor without jumping
      return in_air(v, goal);
    }
    air_frames_ = 0;
    const bool at_start = std::abs(v.b.x - run_from_x_) < 5 && std::abs(v.b.vx) < 30;
    // Pushing toward the take-off without moving (caught on an edge): a hop frees him.
    auto approach = [&] {
      Controls c = walk_to(v, run_from_x_, false);
      hop_when_stalled(c, c.dir != 0 && std::abs(v.b.vx) < 15, 30);
      return c;
    };
    if (!running_jump_) {
      if (!at_start) return approach();
      const Try tr = best_jump(v.b, sent_);
      phase_ = Phase::Air;
      air_frames_ = 0;
      Controls c;
      c.dir = tr.first.dir;
      c.jump = true;
      return c;
    }
    if (!at_start) return approach();
    phase_ = Phase::Run;
    doing_ = "run-up";
    Controls c;
    c.dir = sign(take_off_x_ - run_from_x_);
    return c;
  }
  return {};
}

Controls ScriptedPlayer::steer(const View& v) {
  for (int guard = 0; guard < 6; ++guard) {
    if (gave_up()) return {};
    if (detour_) {
      const bool there = fetching_brother_
                             ? v.bro_dist > 120
                             : std::any_of(v.loot.begin(), v.loot.end(), [&](const auto& l) { return l.id == detour_loot_; });
      if ((step_ >= route_.steps.size() || !there) && v.standing && phase_ == Phase::Start) {
        if (std::getenv("QV_PLAY_TRACE"))
          for (const auto& l : v.loot)
            if (l.id == detour_loot_)
              std::fprintf(stderr, "detour ends at (%d, %d), the flower still at (%d, %d)\n", v.cell.x, v.cell.y,
                           l.cell.x, l.cell.y);
        detour_ = false;
        fetching_brother_ = false;
        const int kept = replans_;
        if (!plan_from(v.cell)) return {};
        replans_ = kept;
        continue;
      }
    }
    if (step_ >= route_.steps.size()) {
      // The route is done but the level has not ended: walk into the exit cell.
      if (exit_ && v.cell == *exit_) return walk_to(v, cx(exit_->x), false);
      if (!v.standing) return {};
      if (!replan(v.cell, "the exit was not reached at the route's end", nullptr)) return {};
      continue;
    }
    if (carried_ && v.standing && route_.steps[step_].move != Move::Portal) {
      carried_ = false;
      if (const auto after = past_portal(v.cell)) {
        step_ = *after;
        step_frames_ = wait_frames_ = 0;
        phase_ = Phase::Start;
        continue;
      }
    }
    const RouteStep& s = route_.steps[step_];
    ++step_frames_;
    if (std::getenv("QV_PLAY_TRACE") && step_frames_ % 100 == 0)
      std::fprintf(stderr, "  step %zu %s frame %d: body %.0f %.0f v %.0f %.0f standing %d cell (%d, %d) phase %d, %s\n", step_,
                   level::move_name(s.move), step_frames_, v.b.x, v.b.y, v.b.vx, v.b.vy, v.standing, v.cell.x, v.cell.y,
                   static_cast<int>(phase_), doing_.c_str());
    const int budget = s.move == Move::Ride ? 3000 : 900;
    if (step_frames_ > budget + wait_frames_ && v.standing) {
      if (!replan(v.cell, "stuck", "step took too long")) return {};
      continue;
    }
    if (phase_ == Phase::Start) {
      // Going up a ramp the game may not count him as standing: carry on.
      const bool on_way = v.cell == s.from && (s.move == Move::Walk || s.move == Move::Ramp) &&
                          std::abs(v.b.vy) < 500 && step_ > 0 &&
                          (route_.steps[step_ - 1].move == Move::Ramp || s.move == Move::Ramp);
      if (!v.standing && !on_way && !resting()) {
        doing_ = "falling";
        return in_air(v, s.from);
      }
      // Standing still for a while instead (on a floor the route did not foresee):
      // a new route from there.
      if (fall_to_start_ && v.standing && std::abs(v.b.vx) < 5 && step_frames_ > 60) fall_to_start_ = false;
      if (!(v.cell == s.from) && fall_to_start_ && step_ == 0) {
        // Perched on an edge above the route's start: off it, into the fall.
        doing_ = "stepping off a ledge";
        return Controls{sign(cx(s.from.x) - v.b.x) != 0 ? sign(cx(v.cell.x) - v.b.x) : 1};
      }
      fall_to_start_ = false;
      // Walks over the way of a sideways platform: it carries him, back and forth;
      // he stays on it until it brings him to one of their cells.
      if (s.move == Move::Walk && v.standing) {
        if (const auto ride = along_platform(v)) {
          if (ride->skip_to) {
            step_ = *ride->skip_to;
            step_frames_ = 0;
            wait_frames_ = 0;
            continue;
          }
          doing_ = "carried by a platform";
          return ride->c;
        }
      }
      if (!(v.cell == s.from)) {
        if (v.cell == s.to) {
          next_step();
          continue;
        }
        if (std::getenv("QV_PLAY_TRACE") && replans_ <= kMaxReplans)
          std::fprintf(stderr, "body %.1f %.1f v %.1f %.1f standing %d\n", v.b.x, v.b.y, v.b.vx, v.b.vy, v.standing);
        if (!replan(v.cell, "lost the way too often", "off the route")) return {};
        continue;
      }
      if (!detour_ && take_detour(v)) continue;
      // Already on a moving platform: waiting, he stays on it (it carries him off
      // the cell's middle).
      auto wait_here = [&] {
        for (const auto& box : v.platforms)
          if (box && v.standing && v.b.x > box->x0 - 6 && v.b.x < box->x1 + 6 &&
              std::abs(box->y0 - (v.b.y + phys_.radius)) < 12) {
            const double mid = (box->x0 + box->x1) / 2, half = (box->x1 - box->x0) / 2;
            if (std::abs(v.b.x - mid) > std::max(4.0, half - 26)) return Controls{sign(mid - v.b.x)};
            return Controls{};
          }
        return wait_at(v, s);
      };
      if (!brother_ready(v, s)) {
        if (call_frames_ > 0) {
          --call_frames_;
          Controls c;
          c.jump = call_frames_ >= 45 - 14;  // held: the highest jump
          return c;
        }
        return rerouted_ ? walk_to(v, cx(s.from.x), false) : wait_here();
      }
      call_frames_ = 0;
      if (rerouted_) {
        rerouted_ = false;
        continue;
      }
      if (!platform_ready(v, s)) return wait_here();
      doing_ = level::move_name(s.move);
      if (s.move == Move::Jump) return jump_step(v, s);
      phase_ = Phase::Run;
      air_frames_ = 0;
    }
    if (s.move == Move::Jump && (phase_ == Phase::Approach)) return jump_step(v, s);
    if (s.move == Move::Jump && phase_ == Phase::Run) {
      // The run-up of a running jump: jump when the look-ahead says it lands.
      if (!v.standing) {
        phase_ = Phase::Air;
        return in_air(v, s.to);
      }
      const int dir = sign(take_off_x_ - run_from_x_);
      const double past = (v.b.x - take_off_x_) * dir;
      if (past > -48) {
        // Try jumping now: the best held length and steering from this state.
        const double gx = cx(s.to.x);
        const bool exit = goal_is_exit(s.to);
        double best = 1e18;
        Keys first{dir, true};
        static const int hs[] = {1, 3, 6, 10};
        static const int ks[] = {0, 8, 16, 30};
        for (int hold : hs)
          for (int d1 : {-1, 0, 1})
            for (int k : ks) {
              if (k == 0 && d1 != 0) continue;
              auto policy = [&](int f, const StepState& st) {
                return Keys{f < k ? d1 : seek(phys_, st.b, gx), f < hold};
              };
              const auto o = flight_.run(v.b, true, 0, sent_, policy, s.to, 160);
              const bool ok = (o.landed && o.cell == s.to) || (exit && o.passed);
              double score = ok ? std::abs(o.end.x - gx) : 1000 + std::hypot(o.end.x - gx, o.end.y - rest_y(s.to.y));
              if (o.hurt) score += 300;
        if (o.carried) score += 2000;
              if (score < best) {
                best = score;
                StepState dummy{v.b, true, 0};
                first = policy(0, dummy);
                first.jump = true;
              }
            }
        if (best < 1000 || past > 12) {
          phase_ = Phase::Air;
          air_frames_ = 0;
          return Controls{first.dir, true};
        }
      }
      return Controls{dir, false};
    }
    if (phase_ == Phase::Air) {
      ++air_frames_;
      if ((v.standing || resting()) && air_frames_ > 6) {
        if (v.cell == s.to) {
          next_step();
          continue;
        }
        if (std::getenv("QV_PLAY_TRACE"))
          std::fprintf(stderr, "landed: body %.1f %.1f v %.1f %.1f standing %d\n", v.b.x, v.b.y, v.b.vx, v.b.vy, v.standing);
        missed(s);
        if (!replan(v.cell, "missed landings too often", "landed off the route")) return {};
        continue;
      }
      if (air_frames_ > 600) {
        phase_ = Phase::Start;
        continue;
      }
      return in_air(v, s.to);
    }
    // Phase::Run for the other moves.
    // He may hover behind a wall that keeps him from coming nearer: after a while
    // wait only while he is about to fall out of range.
    double catch_up = catch_up_frames_ > 180 ? game_config().brother_range - 3.0 * phys_.tile
                                             : 0.75 * game_config().brother_range;
    // Over the edge of a fall he must be close: the fall may land lower than planned.
    if (s.move == Move::Drop && s.to.y > s.from.y + 2 && catch_up_frames_ < 900) catch_up = 260.0;
    // While he fetches loot, moving on is safe as long as the loot stays in his range
    // of where the move ends; off a ledge or a jump away that counts however near he
    // is, for he may have just started fetching loot up here.
    const bool fetch_near = v.bro_fetching && loot_stays_near(v, s);
    const bool fetch_far = v.bro_fetching && !fetch_near && s.move != Move::Walk;
    // Not on a ride: the platform does not wait, and brings him back where he was.
    if (level_ > 3 && v.brother && (v.bro_dist > catch_up || fetch_far) && v.standing && !fetching_brother_ &&
        s.move != Move::Ramp && s.move != Move::Ride && !fetch_near) {
      ++catch_up_frames_;
      doing_ = "letting the brother catch up";
      return {};
    }
    if (v.bro_dist < 0.4 * game_config().brother_range) catch_up_frames_ = 0;
    switch (s.move) {
      case Move::Walk:
      case Move::Ramp: {
        if (v.cell == s.to) {
          next_step();
          continue;
        }
        if (v.standing && s.move == Move::Walk && v.cell.y != s.from.y) {
          // Thrown off the row (an enemy, spikes): a new start from where he stands.
          phase_ = Phase::Start;
          continue;
        }
        if (!v.standing && v.b.y > rest_y(s.from.y) + 12 && s.move == Move::Walk) {
          phase_ = Phase::Air;
          continue;
        }
        bool pass = false;
        if (step_ + 1 < route_.steps.size()) {
          const RouteStep& n = route_.steps[step_ + 1];
          pass = (n.move == Move::Walk || n.move == Move::Ramp) && sign(n.across) == sign(s.across) &&
                 sign(n.to.x - n.from.x) == sign(s.to.x - s.from.x);
          // At full speed he needs more than a cell to stop: no running on where the
          // floor of the next two walks is a moving platform (or nothing).
          auto floored = [&](const RouteStep& w) {
            return w.move != Move::Walk || (map_.contains(w.to.x, w.to.y + 1) && map_.solid(w.to.x, w.to.y + 1));
          };
          pass = pass && floored(n) && (step_ + 2 >= route_.steps.size() || floored(route_.steps[step_ + 2]));
        }
        if (s.move == Move::Ramp) pass = true;
        Controls c = walk_to(v, cx(s.to.x), pass);
        // Pushing at the foot of a steep ramp or a lip without moving: a hop gets over it.
        if (hop_when_stalled(c, c.dir != 0 && v.standing && std::abs(v.b.vx) < 15, 12) && c.dir == 0)
          c.dir = sign(cx(s.to.x) - v.b.x);
        return c;
      }
      case Move::Drop: {
        if (!v.standing && v.b.y > rest_y(s.from.y) + 6) {
          phase_ = Phase::Air;
          air_frames_ = 0;
          return in_air(v, s.to);
        }
        const int dir = sign(s.across);
        if (dir != 0 && v.standing) {
          // Push toward the edge only while the look-ahead says the fall needs it:
          // too fast over the edge, the fall overshoots into the next shaft.
          if (const auto push = drop_push(v, s)) {
            // Perched on a corner, the walk force may not move him: a hop does.
            Controls c{*push};
            hop_when_stalled(c, c.dir != 0 && std::abs(v.b.vx) < 15, 20);
            return c;
          }
        }
        const double edge = dir > 0 ? (s.from.x + 1) * phys_.tile : s.from.x * phys_.tile;
        const double to_edge = (edge - v.b.x) * dir;
        Controls c;
        c.dir = dir;
        // Slow near the edge, so that the fall lands in the next column.
        if (to_edge < 50 && v.b.vx * dir > 170) c.dir = 0;
        hop_when_stalled(c, c.dir != 0 && v.standing && std::abs(v.b.vx) < 15, 20);
        return c;
      }
      case Move::Ride: {
        if (v.cell == s.to) {
          next_step();
          continue;
        }
        doing_ = "riding platform " + std::to_string(s.platform);
        const auto& box = s.platform >= 0 && static_cast<size_t>(s.platform) < v.platforms.size()
                              ? v.platforms[static_cast<size_t>(s.platform)]
                              : std::nullopt;
        if (!box || !v.standing) return {};
        const double t = phys_.tile;
        const double mid = (box->x0 + box->x1) / 2, half = (box->x1 - box->x0) / 2;
        auto carries = [&](Cell c) {
          return std::abs(box->y0 - (c.y + 1) * t) < 10 && box->x0 <= cx(c.x) - 8 && box->x1 >= cx(c.x) + 8;
        };
        const bool on = v.b.x > box->x0 - 6 && v.b.x < box->x1 + 6 && std::abs(box->y0 - (v.b.y + phys_.radius)) < 12;
        if (!on) {
          // Not on it yet: on when it is at his feet.
          if (carries(v.cell)) return walk_to(v, mid, false);
          doing_ = "waiting for platform " + std::to_string(s.platform);
          return {};
        }
        // Off at the row and column of `to` once the platform is there.
        if (carries(s.to)) return walk_to(v, cx(s.to.x), false);
        // Keep well on the platform; the game holds a still player on it.
        if (std::abs(v.b.x - mid) > std::max(4.0, half - 26)) return Controls{sign(mid - v.b.x)};
        return {};
      }
      case Move::Portal: {
        if (const auto c = through_portal(v, s)) return *c;
        next_step();
        continue;
      }
      case Move::Touch: {
        // Toward the portal's column, jumping: its sensor takes him on the way.
        doing_ = "reaching for a portal";
        if (v.standing && !(v.cell == s.from)) {
          next_step();
          continue;
        }
        // A portal below: off the floor's edge, into the fall that passes it.
        if (s.to.y > s.from.y) return touch_below(v, s);
        Controls c = walk_to(v, cx(s.to.x), false);
        // Held while he rises: the highest jump, for a portal some rows up.
        c.jump = v.standing || v.b.vy < 0;
        return c;
      }
      case Move::Jump:
        break;
    }
    return {};
  }
  return {};
}

Controls ScriptedPlayer::wait_at(const View& v, const RouteStep& s) {
  // Before a drop he waits back from its edge, braking as he comes: coasting, or
  // knocked by an enemy, at the cell's middle he may go over it, into a fall the
  // brother does not follow.
  const int edge = s.move == Move::Drop ? sign(s.across) : 0;
  if (edge != 0 && v.standing && v.b.vx * edge > 20) return Controls{-edge};
  return walk_to(v, cx(s.from.x) - edge * 16.0, false);
}

std::optional<size_t> ScriptedPlayer::past_portal(Cell at) const {
  for (size_t k = step_; k < route_.steps.size() && k <= step_ + 2; ++k)
    if (route_.steps[k].move == Move::Portal && route_.steps[k].to == at) return k + 1;
  return std::nullopt;
}

std::optional<Controls> ScriptedPlayer::through_portal(const View& v, const RouteStep& s) {
  doing_ = "through a portal";
  if (v.standing && carried_) return std::nullopt;
  const double t = phys_.tile, home = cx(s.from.x);
  if (portal_out_ != 0) {
    // A portal he came out of takes him again only once his body was more than a
    // tile's side away from it: that far out, then back in.
    doing_ = "out of the portal he came out of";
    if (std::abs(v.b.x - home) < 1.25 * t && v.standing) return walk_to(v, home + portal_out_ * 1.6 * t, false);
    portal_out_ = 0;
    portal_frames_ = 0;
  }
  if (v.standing && v.cell == s.from && std::abs(v.b.x - home) < 4 && ++portal_frames_ > 20) {
    auto floor_at = [&](int32_t x) {
      return map_.contains(x, s.from.y + 1) && !map_.solid(x, s.from.y) && map_.solid(x, s.from.y + 1);
    };
    for (const int d : {-1, 1})
      if (floor_at(s.from.x + d) && floor_at(s.from.x + 2 * d)) portal_out_ = d;
  }
  return walk_to(v, home, false);
}

void ScriptedPlayer::dodge(const View& v, Controls& c) {
  // A platform coming down on him, or carrying him into a ceiling, crushes him:
  // out from under it.
  for (size_t i = 0; i < v.platforms.size() && i < prev_platforms_.size(); ++i) {
    const auto& b = v.platforms[i];
    const auto& was = prev_platforms_[i];
    if (!b || !was) continue;
    const double vy = b->y0 - was->y0;
    const bool over = b->x0 < v.b.x + phys_.radius + 6 && b->x1 > v.b.x - phys_.radius - 6;
    const double gap = (v.b.y - phys_.radius) - b->y1;
    if (over && vy > 0.2 && gap > -4 && gap < 72 && v.standing) {
      const double mid = (b->x0 + b->x1) / 2;
      c.dir = v.b.x < mid ? -1 : 1;
      // Out the side that has floor.
      const Cell side{c.dir < 0 ? flight_.cell_of(b->x0 - phys_.radius - 8, v.b.y).x
                                : flight_.cell_of(b->x1 + phys_.radius + 8, v.b.y).x,
                      v.cell.y};
      if (!map_.contains(side.x, side.y + 1) || !map_.solid(side.x, side.y + 1) || map_.solid(side.x, side.y))
        c.dir = -c.dir;
      c.jump = false;
      doing_ = "out from under platform " + std::to_string(i);
      phase_ = Phase::Start;
      return;
    }
  }
  // A still player is held in place by the game, and an enemy touching him hurts
  // every frame: never wait next to one, and jump over one in the way.
  const View::Enemy* near = nullptr;
  double best = 1e9;
  for (const auto& e : v.enemies) {
    // Where it will be in a few frames: he must be clear of it by then.
    const double d = std::hypot(e.x + e.vx * 0.1 - v.b.x, e.y + e.vy * 0.1 - v.b.y);
    if (d < best) best = d, near = &e;
  }
  if (!near || best > 120) return;
  if (v.flowers > 0 && v.can_throw && best > 60) return;  // the flower goes first
  const int toward = sign(near->x - v.b.x);
  const int way = c.dir != 0 ? c.dir : (toward != 0 ? -toward : 1);
  if (!v.standing) {
    // In the air: away from it when it is close.
    if (best < 60) c.dir = toward != 0 ? -toward : way;
    return;
  }
  const double above = v.b.y - near->y;  // > 0: the enemy is higher
  if (above > 25) {
    // Over his head (a ghost): run from under it, no jump into it.
    c.dir = toward != 0 && std::abs(near->x - v.b.x) > 8 ? -toward : way;
    c.jump = false;
  } else if (above < -40) {
    // Below him: keep going.
    if (c.dir == 0) c.dir = way;
    return;
  } else if (toward == way || best < 45) {
    // In the way, or touching: jump over it, on the way he goes.
    c.dir = way;
    c.jump = true;
  } else {
    // Behind him: get away along the way.
    c.dir = way;
  }
  // Not onto spikes while getting away.
  auto spiky = [&](int32_t x) {
    for (const auto& sp : map_.spikes)
      if (x >= sp.x && x < sp.x + sp.length && (sp.y == v.cell.y || sp.y == v.cell.y + 1)) return true;
    return false;
  };
  if (c.dir != 0 && spiky(v.cell.x + c.dir)) {
    if (!spiky(v.cell.x - c.dir)) c.dir = -c.dir;
    else c.jump = true;
  }
  doing_ = "clear of an enemy";
  phase_ = Phase::Start;
  hop_frames_ = 0;
}

bool ScriptedPlayer::take_detour(const View& v) {
  // Flowers are the only defence against enemies: fetch those lying near.
  if (v.flowers >= kFlowerStock) return false;
  for (const auto& l : v.loot) {
    if (l.kind != 2) continue;
    // Level 1 has no enemies: only flowers on the way are taken, for the levels after it.
    const int reach = level_ == 1 ? 5 : v.flowers < 3 ? 12 : 5;
    if (std::max(std::abs(l.cell.x - v.cell.x), std::abs(l.cell.y - v.cell.y)) > reach) continue;
    if (std::find(tried_loot_.begin(), tried_loot_.end(), l.id) != tried_loot_.end()) continue;
    tried_loot_.push_back(l.id);
    auto r = model_.route(v.cell, l.cell);
    if (std::getenv("QV_PLAY_TRACE"))
      std::fprintf(stderr, "flower at (%d, %d): %s\n", l.cell.x, l.cell.y,
                   !r ? "no route" : static_cast<int>(r->steps.size()) > 3 * reach ? "too far" : !(r->start == v.cell) ? "start differs" : "fetching");
    if (!r || r->steps.empty() || static_cast<int>(r->steps.size()) > 3 * reach || !(r->start == v.cell)) continue;
    // No flower is worth a place the exit can't be reached from.
    if (!model_.route(l.cell, *exit_)) continue;
    route_ = std::move(*r);
    step_ = 0;
    step_frames_ = 0;
    phase_ = Phase::Start;
    detour_ = true;
    detour_loot_ = l.id;
    doing_ = "fetching a flower";
    return true;
  }
  return false;
}

void ScriptedPlayer::aim(const View& v, Controls& c) {
  if (!v.can_throw || v.enemies.empty()) return;
  const double range = 330;
  const View::Enemy* pick = nullptr;
  double best = range;
  for (const auto& e : v.enemies) {
    const double d = std::hypot(e.x - v.b.x, e.y - v.b.y);
    if (d >= best) continue;
    // Flowers are few: only at what can reach him soon (a ghost comes through
    // walls, a skeleton only along his floor).
    if (!e.ghost && (std::abs(e.y - v.b.y) > 100 || d > 220)) continue;
    if (e.ghost && d > 260) continue;
    // Only through open cells: a flower does not pass ground.
    bool clear = true;
    for (int i = 1; i < 12 && clear; ++i) {
      const double k = i / 12.0;
      const Cell cell = flight_.cell_of(v.b.x + (e.x - v.b.x) * k, v.b.y + (e.y - v.b.y) * k);
      clear = map_.contains(cell.x, cell.y) && !map_.solid(cell.x, cell.y);
    }
    if (!clear) continue;
    best = d;
    pick = &e;
  }
  if (!pick) return;
  const double time = best / game_config().throw_flower_speed;
  const double lift = 0.5 * phys_.gravity * time * time;
  c.throw_flower = true;
  // Where it will be when the flower gets there, and a little higher for the fall.
  c.cursor_x = static_cast<float>(640 + (pick->x + pick->vx * time - v.b.x));
  c.cursor_y = static_cast<float>(360 + (pick->y + pick->vy * time - v.b.y) - lift);
}

}  // namespace route_play
