#include "route_play/play_run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "ecs/ecs.h"
#include "game/components.h"
#include "app/program_reset.h"
#include "game/globals.h"
#include "app/level_flow.h"
#include "story/modal.h"
#include "game/random.h"
#include "app/run_game.h"
#include "level_build/level_build.h"
#include "level_build/level_entities.h"
#include "level/level_generation.h"
#include "qv/headless.h"
#include "route_play/scripted_player.h"
#include "support/world_support.h"

namespace route_play {

namespace {

const char* const kFolder = "./levels/";

// The map the game will build for `level` from the generator's state after
// rng::seed(a, b): the same generations and entity draws, in a world of its own,
// including the rebuilds of a level the build finds unusable. Leaves the
// generator seeded with (a, b) again, so the game's own build makes this map.
level::LevelMap predict_map(int32_t level, uint64_t a, uint64_t b) {
  const std::vector<Entity> players = player_list(), brothers = brother_list();
  rng::seed(a, b);
  level::LevelMap map(1, 1);
  for (int attempt = 0;; ++attempt) {
    map = level::generate_level_map(kFolder, level::kMaxGenerations, nullptr, level);
    GameWorld scratch;
    // The request types the build adds are emptied every frame in the game.
    const auto removers = test_support::removers_of(
        scratch, {ECS::type_id<PhysicsBodyAddRequest>, ECS::type_id<PhysicsPositionRequest>,
                  ECS::type_id<PhysicsAddCircleShapeRequest>, ECS::type_id<PhysicsAddBoxShapeRequest>,
                  ECS::type_id<PhysicsAddLineShapeRequest>, ECS::type_id<PhysicsAddPolyShapeRequest>});
    scratch.new_entity().set(GameLevel{.level = level}).set(Inventory{}).set(GameState{0});
    const bool ok = level::create_level_entities(scratch, map);
    if (std::getenv("QV_PLAY_TRACE"))
      std::fprintf(stderr, "predicted build %d of level %d: start (%d, %d)%s\n", attempt + 1, level, map.start_x,
                   map.start_y, ok ? "" : ", unusable");
    if (ok || attempt > 100) break;
  }
  player_list() = players;
  brother_list() = brothers;
  rng::seed(a, b);
  return map;
}

std::string death_reason(ECS::World& world) {
  std::optional<int32_t> cause;
  if (!player_list().empty())
    if (const auto c = player_list().front().get_if<DeathCause>()) cause = c->cause;
  (void)world;
  if (!cause) return "died";
  switch (*cause) {
    case 0: return "killed by a monster";
    case 1: return "crushed";
    case 2: return "killed by spikes";
    default: return "died";
  }
}

}  // namespace

// Builds level `level` of the game's world from rng::seed(seed, level), as the
// main loop builds a level (an unusable one is rebuilt at once), and returns its map.
level::LevelMap build_seeded(ECS::World& world, int32_t level, uint64_t seed) {
  // A rescue an earlier build left pending is made first.
  for (int i = 0; i < 100 && world.count<RestartLevel>() > 0; ++i) restart_level(world);
  level::LevelMap map = predict_map(level, seed, static_cast<uint64_t>(level));
  load_level(world, false);
  for (int i = 0; i < 100 && world.count<RestartLevel>() > 0; ++i) restart_level(world);
  return map;
}

// The level the game built is the predicted one: the player stands at its start.
bool built_as_predicted(const level::LevelMap& map) {
  if (player_list().empty()) return false;
  const Entity p = player_list().front();
  const auto req = p.get_if<PhysicsBodyAddRequest>();
  const auto pos = p.get_if<PhysicsPositionComponent>();
  const double t = game_config().tile_size;
  const double x = req ? req->x : pos ? pos->x : -1, y = req ? req->y : pos ? pos->y : -1;
  if (std::getenv("QV_PLAY_TRACE"))
    std::fprintf(stderr, "built: player at (%d, %d), %s\n", static_cast<int32_t>(x / t), static_cast<int32_t>(y / t),
                 req ? "body requested" : "body made");
  return static_cast<int32_t>(x / t) == map.start_x && static_cast<int32_t>(y / t) == map.start_y;
}

Session::Session(uint64_t seed) {
  qv::headless::reset();
  qv::headless::set_recording(false);
  qv::headless::set_frame_input([this](int64_t frame, qv::headless::FrameInput& in) {
    if (player) {
      player->press(frame, in);
    } else if (keys) {
      keys(frame, in);
    } else {
      in.key(58, frame % 2 == 1);  // Enter leaves the welcome screens
    }
  });
  StartOptions options;
  options.seed = std::make_pair(seed, uint64_t{1});
  game = start_game(options);
}

Session::~Session() {
  qv::headless::set_frame_input({});
  player.reset();
  game = Game{};
  reset_program_globals();
  clear_shown_modals();
  qv::headless::reset();
}

LevelResult play_level(int32_t level, uint64_t seed, int64_t max_frames) {
  LevelResult r;
  r.level = level;
  r.seed = seed;
  Session s(seed);
  ECS::World& world = s.world();
  world.singleton_pointer<GameLevel>()->level = level;
  const level::LevelMap map = build_seeded(world, level, seed);
  if (!built_as_predicted(map)) {
    r.reason = "the game built another level than predicted";
    return r;
  }
  // A player reaches level 2 and later with the flowers gathered before; the
  // scripted player leaves level 1 with 5 on average.
  if (level > 1) world.singleton_pointer<Inventory>()->flowers = kArrivalFlowers;
  s.player = std::make_unique<ScriptedPlayer>(map, level);
  for (int64_t f = 1; f <= max_frames; ++f) {
    r.frames = f;
    if (s.player->gave_up()) {
      r.reason = s.player->failure() + " (" + s.player->where() + ")";
      return r;
    }
    s.player->decide(world);
    s.game.root->execute();
    s.game.game->execute();
    if (world.count<NextLevel>() > 0) {
      r.reached = true;
      r.flowers = world.get_singleton<Inventory>().flowers;
      return r;
    }
    if (world.count<RestartLevel>() > 0) {
      r.reason = death_reason(world) + " (" + s.player->where() + ")";
      return r;
    }
    if (!finish_frame(s.game)) {
      r.reason = "the game quit";
      return r;
    }
  }
  r.reason = "time out (" + s.player->where() + ")";
  return r;
}

GameResult play_game(uint64_t seed) {
  GameResult out;
  Session s(seed);
  ECS::World& world = s.world();
  int32_t level = s.level();
  // Level 1 again from its seed: the start drew from the generator before it.
  level::LevelMap map = build_seeded(world, level, seed);
  if (!built_as_predicted(map)) {
    out.reason = "level 1 was built other than predicted";
    return out;
  }
  s.player = std::make_unique<ScriptedPlayer>(map, level);
  LevelResult current{level, seed, false, 0, 0, ""};
  int rescues = 0;
  for (int64_t total = 0; total < 6 * kLevelFrames; ++total) {
    if (s.player->gave_up() || current.frames >= kLevelFrames) {
      current.reason = (s.player->gave_up() ? s.player->failure() : std::string("time out")) + " (" +
                       s.player->where() + ")";
      out.levels.push_back(current);
      out.reason = "level " + std::to_string(level) + ": " + current.reason;
      return out;
    }
    ++current.frames;
    s.player->decide(world);
    s.game.root->execute();
    s.game.game->execute();
    bool rebuilt = false;
    if (world.count<NextLevel>() > 0) {
      current.reached = true;
      out.levels.push_back(current);
      if (level >= 5) {
        // The last ending screen is left only by closing the window.
        qv::headless::set_frame_limit(qv::headless::frame() + 40);
      } else {
        map = predict_map(level + 1, seed, static_cast<uint64_t>(level + 1));
        rebuilt = true;
      }
    } else if (world.count<RestartLevel>() > 0) {
      current.reason = death_reason(world) + " (" + s.player->where() + ")";
      out.levels.push_back(current);
      if (world.get_singleton<Inventory>().statues == 0) {
        out.reason = "level " + std::to_string(level) + ": " + current.reason + ", no statuette left";
        return out;
      }
      // A statuette's rescue builds the level anew, from a seed of its own.
      ++rescues;
      map = predict_map(level, seed * 1000 + static_cast<uint64_t>(level), static_cast<uint64_t>(rescues));
      rebuilt = true;
    }
    if (!finish_frame(s.game)) break;
    if (rebuilt) {
      level = s.level();
      if (!built_as_predicted(map)) {
        out.reason = "level " + std::to_string(level) + " was built other than predicted";
        return out;
      }
      s.player = std::make_unique<ScriptedPlayer>(map, level);
      current = LevelResult{level, seed, false, 0, 0, ""};
    }
  }
  out.endings = modal_shown(static_cast<int32_t>(Modal::Won3));
  if (!out.endings && out.reason.empty()) out.reason = "the game ended before the endings";
  return out;
}

}  // namespace route_play
