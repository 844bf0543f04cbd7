/*
 * Turns a finished LevelMap into entities by adding components and physics requests, one pass for
 * each kind of thing on the map. create_level_entities runs the passes, and their order matters:
 * ramps remove floor runs before the rest become strips, and extra ghosts are counted from the
 * loot and enemies already made. Several passes draw from the shared random generator, so moving a
 * pass or a draw changes the level that a given generator state yields. A bad portal link ends the
 * build before loot and player exist.
 */
#include "level_build/level_entities.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ecs/checked.h"
#include "ecs/error.h"
#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/random.h"
#include "physics/materials.h"

namespace level {

namespace {

double tile_px() { return static_cast<double>(game_config().tile_size); }
int32_t current_level(ECS::World& world) { return world.get_singleton<GameLevel>().level; }

// clear_previous_level destroys the holders of PartOfLevel, so an entity made without it would
// outlive its level.
Entity level_entity(ECS::World& world) { return world.new_entity().add(PartOfLevel{}); }

// Solid cells of row y with no solid cell above them; first_x and last_x are both inside the run.
struct FloorRun {
  int32_t first_x, last_x, y;
};

// Cells outside the map count as ground, so ground at the edge is drawn as if it went on.
bool shows_ground(const LevelMap& map, int32_t x, int32_t y) {
  if (!map.contains(x, y)) return true;
  const int32_t t = map.tiles(x, y);
  return t >= 1 && t <= 8;
}

// Ground tiles are chosen again from the whole map's neighbours, so that rooms
// stamped side by side join up.
int32_t ground_tile(const LevelMap& map, int32_t x, int32_t y) {
  // Ground above decides first, then ground below; the sides matter only for a piece one cell
  // thick. There, ground on the left alone gives RightEnd, on the right alone LeftEnd, and on both
  // or neither Plain.
  if (shows_ground(map, x, y - 1)) return tile::Covered;
  if (shows_ground(map, x, y + 1)) return tile::Plain;
  const bool right = shows_ground(map, x + 1, y);
  if (shows_ground(map, x - 1, y)) return right ? tile::Plain : tile::RightEnd;
  return right ? tile::LeftEnd : tile::Plain;
}

void create_tile_pictures(ECS::World& world, const LevelMap& map, int32_t level) {
  const int32_t tileset = level_tileset(level);
  const double t = tile_px();
  for (int32_t x = 0; x < map.width; ++x)
    for (int32_t y = 0; y < map.height; ++y) {
      int32_t tile = map.tiles(x, y);
      if (tile <= 0) continue;
      // The number is drawn only for tiles from 16 up and not on level 1, where they all pass this
      // test. Elsewhere about a third of them are shown.
      if (tile >= 16 && level != 1 && !(rng::rand_float() <= 0.33)) continue;
      if (tile == tile::FinalPortal && level == 3) continue;  // the brother waits there instead
      // Tiles 5 to 8 count as ground for their neighbours but keep their own picture.
      if (tile >= 1 && tile <= 4) tile = ground_tile(map, x, y);
      // Map tiles count from 1 and pictures from 0, with 0 left for an empty cell. The position is
      // the cell's centre: column 3 with 32-pixel tiles gives 112.
      level_entity(world)
          .add(RenderTile{tileset, tile - 1, 0.0f, 0.0f})
          .add(RenderPosition{static_cast<float>((x + 0.5) * t), static_cast<float>((y + 0.5) * t)});
    }
}

std::vector<FloorRun> floor_runs(const LevelMap& map) {
  std::vector<FloorRun> runs;
  for (int32_t y = 0; y < map.height; ++y) {
    int32_t first = -1;
    for (int32_t x = 0; x < map.width; ++x) {
      // Row 0 has nothing above it, so a solid cell there is floor without a look upwards.
      const bool floor = map.solid(x, y) && (y == 0 || !map.solid(x, y - 1));
      if (floor && first < 0) first = x;
      if (!floor && first >= 0) {
        runs.push_back({first, x - 1, y});
        first = -1;
      }
    }
    // A run that reaches the right edge meets no later cell to close it, so it is closed here.
    if (first >= 0) runs.push_back({first, map.width - 1, y});
  }
  return runs;
}

// Makes one strip for each unbroken vertical stretch of solid cells in a column, down to a single
// cell. The tops of these stretches are covered by the floor strips.
void create_wall_strips(ECS::World& world, const LevelMap& map) {
  for (int32_t x = 0; x < map.width; ++x) {
    int32_t first = -1;
    for (int32_t y = 0; y < map.height; ++y) {
      if (map.solid(x, y)) {
        if (first < 0) first = y;
      } else if (first >= 0) {
        spawn_wall_strip(world, x, first, y - 1);
        first = -1;
      }
    }
    if (first >= 0) spawn_wall_strip(world, x, first, map.height - 1);
  }
}

void create_platforms(ECS::World& world, const LevelMap& map, int32_t level) {
  const GameConfig& config = game_config();
  const double t = tile_px();
  const int32_t tileset = level_tileset(level);
  for (const auto& b : map.platforms) {
    const bool horizontal = b.dir_x != 0;
    const double speed_x = b.dir_x * config.platform_speed_x, speed_y = b.dir_y * config.platform_speed_y;
    // The position is the platform's left or top edge, so its own size is taken off the upper
    // limit. Horizontal, with range 4 to 12, width 3 and 32-pixel tiles, it moves between 160 and
    // 288, where its right edge is at 384. A vertical one keeps one more cell free at the low end.
    const float min = static_cast<float>((horizontal ? b.range_min + 1 : b.range_min + 2) * t);
    const float max = static_cast<float>((horizontal ? b.range_max - b.width : b.range_max - b.height) * t);
    PhysicsPositionRequest push{};
    push.mode = coords_mode::kAddVelocity;  // the new body sets off at once
    push.vx = speed_x;
    push.vy = speed_y;
    Entity e = level_entity(world)
                   .add(PhysicsBodyAddRequest{material::moving_floor, b.x * t, b.y * t})
                   .add(PhysicsAddBoxShapeRequest{0.0, 0.0, b.width * t, b.height * t})
                   .add(PhysicsPositionComponent{})
                   .add(push)
                   .add(RenderPosition{0.0f, 0.0f})
                   .add(IsMovingPlatform{horizontal, min, max, speed_x, speed_y});
    // All cell pictures go on the one platform entity, as offsets from its corner.
    for (int32_t i = 0; i < b.width; ++i)
      for (int32_t j = 0; j < b.height; ++j)
        e.add(RenderTile{tileset, map.platform_tiles(b.x + i, b.y + j) - 1, static_cast<float>((i + 0.5) * t),
                         static_cast<float>((j + 0.5) * t)});
  }
}

// The sign of a ramp's length is its direction: positive descends to the right, negative to the
// left. Changes `runs`, so it has to come before create_floor_strips.
void create_ramps(ECS::World& world, const LevelMap& map, std::vector<FloorRun>& runs) {
  const double t = tile_px();
  for (const auto& r : map.ramps) {
    const int32_t n = std::abs(r.length), s = r.length > 0 ? 1 : -1;
    std::vector<FloorRun> kept;
    for (const auto& run : runs) {
      // Drops the single-cell runs on the ramp's diagonal, whose boxes would stand as steps along
      // the slope. A ramp at (10, 5) of length 4 drops those at (8, 5), (9, 6), (10, 7), (11, 8)
      // and (12, 9); runs of two or more cells stay.
      const bool on_line = run.first_x == run.last_x && (run.first_x - r.x) * s == run.y - r.y - 2 && r.y <= run.y &&
                           run.y <= r.y + n;
      if (!on_line) kept.push_back(run);
    }
    runs = std::move(kept);
    // `a` is the x of the high end and `b` of the low end. A ramp to the left starts at the right
    // edge of its cell: x 10 and length -4 with 32-pixel tiles give 352 and 224.
    const double a = r.x * t + (r.length < 0 ? t : 0.0), b = a + r.length * t;
    // A slanted band from the high end to the low end. At length 1 or 2 two of the corners
    // coincide and the shape is a triangle.
    auto points = std::make_shared<std::vector<PolyPoint>>(std::vector<PolyPoint>{
        {a, r.y * t + 1},
        {b, r.y * t + n * t},
        {n == 1 ? b : b - 2 * s * t, r.y * t + n * t},
        {a, n == 1 ? r.y * t + t : r.y * t + 2 * t},
    });
    level_entity(world)
        .add(PhysicsBodyAddRequest{material::floor, 0.0, 0.0})
        .add(PhysicsAddPolyShapeRequest{std::move(points)});
  }
}

void create_floor_strips(ECS::World& world, const std::vector<FloorRun>& runs) {
  const double t = tile_px();
  for (const auto& run : runs) {
    // The box fills only the upper half of the cells; spawn_wall_strip begins at the half where
    // this one ends.
    level_entity(world)
        .add(PhysicsBodyAddRequest{material::floor, 0.0, 0.0})
        .add(PhysicsAddBoxShapeRequest{run.first_x * t, run.y * t, (run.last_x + 1) * t, run.y * t + t / 2});
    // The waypoints sit half a cell above the floor and 2 pixels beyond its ends, with 1 on the
    // left and -1 on the right. A run over columns 2 to 4 with 32-pixel tiles has them at x 62 and
    // 162.
    level_entity(world)
        .add(PhysicsBodyAddRequest{material::enemy_waypoint, 0.0, 0.0})
        .add(SkeletonWaypoint{1})
        .add(PhysicsAddCircleShapeRequest{run.first_x * t - 2, run.y * t - t / 2, 10.0});
    level_entity(world)
        .add(PhysicsBodyAddRequest{material::enemy_waypoint, 0.0, 0.0})
        .add(SkeletonWaypoint{-1})
        .add(PhysicsAddCircleShapeRequest{(run.last_x + 1) * t + 2, run.y * t - t / 2, 10.0});
  }
}

// Only the lower half of a spike cell gets the body, so the upper half can be entered without
// touching it.
void create_spike_strips(ECS::World& world, const LevelMap& map) {
  const double t = tile_px();
  for (const auto& s : map.spikes)
    level_entity(world)
        .add(PhysicsBodyAddRequest{material::spikes_floor, 0.0, 0.0})
        .add(PhysicsAddBoxShapeRequest{s.x * t, s.y * t + t / 2, (s.x + s.length) * t, (s.y + 1) * t});
}

void create_enemies(ECS::World& world, const LevelMap& map) {
  for (const auto& spawn : map.enemy_spawns) {
    // Both distances must be small to skip a spawn: one 3 columns away but 2 rows lower stays. A
    // skipped spawn draws no random number.
    if (std::abs(spawn.x - map.start_x) < 10 && std::abs(spawn.y - map.start_y) < 2) continue;
    // skeleton_chance applies to ghosts placed by the map as well. The draw happens on level 1
    // too, although spawn_enemy then makes nothing.
    if (rng::rand_float() < game_config().skeleton_chance) spawn_enemy(world, spawn.kind, spawn.x, spawn.y);
  }
}

// Why a portal link makes the level unusable, or empty when it does not.
std::string portal_fault(const PortalLink& link, const LevelMap& map) {
  const int32_t dx = std::abs(link.x - map.start_x), dy = std::abs(link.y - map.start_y);
  if (dx < 2 && dy < 2) return "a portal next to the start";
  // Only the exit has this wider limit, and both distances must be under 20: an exit 25 columns
  // away in the same row is accepted.
  if (link.kind == Final && dx < 20 && dy < 20) return "the exit within 20 cells of the start";
  return "";
}

void create_final_portal(ECS::World& world, const PortalLink& link, int32_t level) {
  const double t = tile_px();
  // On level 3 finding the brother takes the place of the exit, so he carries the CompassTarget;
  // create_tile_pictures leaves out the portal's picture to match.
  if (level == 3) {
    spawn_brother(world, link.x * t, link.y * t).add(CompassTarget{});
    return;
  }
  level_entity(world)
      .add(PhysicsBodyAddRequest{material::portal_in, link.x * t, link.y * t})
      .add(PhysicsAddBoxShapeRequest{0.0, 0.0, t, t})
      .add(PhysicsPositionComponent{})
      .add(FinalPortal{})
      .add(CompassTarget{});
}

// False when a link breaks the validity rules.
bool create_portals(ECS::World& world, const LevelMap& map, int32_t level, const std::string& fixed_file) {
  // Links are checked and made in turn, so those before a bad one already have their entities when
  // this returns false.
  for (const auto& link : map.portals) {
    if (const std::string fault = portal_fault(link, map); !fault.empty()) {
      if (!fixed_file.empty()) throw ECS::Error(fixed_file + ": the level can never be played: " + fault);
      Inventory& inventory = world.created_singleton<Inventory>();
      inventory.statues = checked::add(inventory.statues, int32_t{1});
      // Made without PartOfLevel, so the request is not one of the level's own entities.
      world.new_entity().add(RestartLevel{});
      return false;
    }
    switch (link.kind) {
      case OneWay: spawn_teleport(world, link.x, link.y, link.target_x, link.target_y, true); break;
      case TwoWay:
        spawn_teleport(world, link.x, link.y, link.target_x, link.target_y, false);
        // The way back is a second teleport with the two ends swapped.
        spawn_teleport(world, link.target_x, link.target_y, link.x, link.y, false);
        break;
      case Final: create_final_portal(world, link, level); break;
      default: break;
    }
  }
  return true;
}

// One number picks the group of kinds, then a sample picks within it. On level 1 a number below
// 0.8 gives kind 2 without sampling.
int32_t loot_kind(int32_t level, bool primary) {
  const double f = rng::rand_float();
  if (level == 1) return f < 0.8 ? 2 : rng::sample(std::vector<int32_t>{1, 0});
  if (primary) return f < 0.5 ? rng::sample(std::vector<int32_t>{2}) : rng::sample(std::vector<int32_t>{1, 0, 3});
  return f < 0.8 ? rng::sample(std::vector<int32_t>{2, 4}) : rng::sample(std::vector<int32_t>{1, 0});
}

void create_loot(ECS::World& world, const LevelMap& map, int32_t level) {
  const double t = tile_px();
  for (const auto& point : map.loot_points) {
    int32_t y = point.y;
    // From level 2 on, loot is lowered until the cell below holds any tile, solid or not; on level
    // 1 it stays at its point.
    if (level != 1) {
      while (y < map.height - 2 && map.tiles(point.x, y + 1) <= 0) ++y;
      // Comes before loot_kind, so a dropped point draws no random number. In a map 100 high this
      // is row 98.
      if (y == map.height - 2) continue;  // it would fall out of the level
    }
    const int32_t kind = loot_kind(level, point.primary);
    level_entity(world)
        .add(Lootable{kind})
        .add(RenderSprite{SpriteHandle{item_sprite(kind)}, 0.0f, 0.0f})
        .add(RenderPosition{0.0f, 0.0f})
        .add(PhysicsBodyAddRequest{material::loot, (point.x + 0.5) * t, (y + 0.5) * t})
        .add(PhysicsPositionComponent{});
  }
}

void create_extra_ghosts(ECS::World& world, const LevelMap& map, int32_t level) {
  const int32_t loot = world.count<Lootable>(), skeletons = world.count<SkeletonAI>(), ghosts = world.count<GhostAI>();
  // The more loot and the fewer skeletons, the more ghosts. With 20 loot, 10 skeletons, 3 ghosts
  // and a chance of 0.5, the base is 30 and n is 12, cut to 1 on level 2 and to 4 on level 5.
  const int32_t base = checked::sub(checked::mul(int32_t{2}, loot), skeletons);
  int32_t n = checked::sub(checked::to<int32_t>(base * game_config().ghost_chance), ghosts);
  // Rounds down where plain division rounds towards zero: -7 by 10 gives -1. A negative n simply
  // makes no ghosts.
  auto floor_div = [](int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
  if (level == 2) n = floor_div(n, 10);
  if (level == 5) n = floor_div(n, 3);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = rng::rand(map.width - 2) + 1;
    const int32_t y = rng::rand(map.height - 2) + 1;
    // n counts tries, not ghosts: a cell within 9 steps of the start, columns and rows added, is
    // given up without another draw.
    if (std::abs(x - map.start_x) + std::abs(y - map.start_y) > 9) spawn_enemy(world, 1, x, y);
  }
}

void create_player(ECS::World& world, const LevelMap& map) {
  const double t = tile_px();
  // The list is emptied first, so it names exactly one player after the build.
  player_list().clear();
  Entity p = world.new_entity();
  player_list().push_back(p);
  p.add(PartOfLevel{})
      .add(RenderTile{hero_tileset, 0, 0.0f, -10.0f})
      .add(RenderPosition{0.0f, 0.0f})
      .add(RenderRotation{0.0f})
      .add(RenderColor{colour::kUntinted})
      .add(RenderScale{1.0f, 1.0f})
      .add(RenderLayer{3})
      .add(ReceiveMoveEvents{})
      .add(PhysicsBodyAddRequest{material::player, (map.start_x + 0.5) * t, (map.start_y + 0.5) * t})
      .add(PlayerAnimation{0, 0})
      .add(PhysicsPositionComponent{})
      .add(TrackingCamera{})
      .add(CheckStand{})
      .add(LookDirection{false})
      .add(Health{100.0f})
      .add(ShowHealth{})
      .add(DamagedTimer{0})
      .add(Teleportable{})
      .add(OneSideTeleportable{});
}

}  // namespace

// Runs from the middle of the first cell to nine tenths of the last, so even a single cell gives a
// box with some height.
void spawn_wall_strip(ECS::World& world, int32_t x, int32_t first_y, int32_t last_y) {
  const double t = tile_px();
  level_entity(world)
      .add(PhysicsBodyAddRequest{material::floor, 0.0, 0.0})
      .add(PhysicsAddBoxShapeRequest{x * t, (first_y + 0.5) * t, (x + 1) * t, last_y * t + 9 * t / 10});
}

void spawn_enemy(ECS::World& world, int32_t kind, int32_t x, int32_t y) {
  if (current_level(world) == 1) return;
  const double t = tile_px();
  const double cx = (x + 0.5) * t, cy = (y + 0.5) * t;
  const bool ghost = kind == 1;
  Entity e = level_entity(world)
                 .add(RenderTile{ghost ? res::kGhostTiles : res::kSkeletonTiles, 0, 0.0f, 0.0f})
                 .add(RenderPosition{0.0f, 0.0f})
                 .add(RenderRotation{0.0f})
                 .add(RenderColor{colour::kUntinted})
                 .add(RenderScale{1.25f, 1.5f})
                 .add(RenderLayer{2})
                 .add(PhysicsBodyAddRequest{ghost ? material::ghost : material::enemy, cx, cy})
                 .add(PhysicsPositionComponent{})
                 .add(LookDirection{true});
  if (ghost)
    e.add(GhostAnimation{0, 0}).add(GhostAI{}).add(InitialPosition{cx, cy});
  else
    e.add(SkeletonAnimation{0, 0}).add(SkeletonAI{1, 0}).add(InitialPosition{cx, cy});
}

// Takes cells, not pixels. The body is placed by its cell's corner, while the target is the centre
// of the target cell.
Entity spawn_teleport(ECS::World& world, int32_t x, int32_t y, int32_t target_x, int32_t target_y, bool one_sided) {
  const double t = tile_px();
  return level_entity(world)
      .add(PhysicsBodyAddRequest{material::portal_in, x * t, y * t})
      .add(PhysicsAddBoxShapeRequest{0.0, 0.0, t, t})
      .add(Teleport{target_x * t + t / 2, target_y * t + t / 2, one_sided});
}

// Takes pixels, unlike the other spawn functions. The list is emptied first, so it names only the
// newest brother; the first BrotherAI value is true from level 4 on.
Entity spawn_brother(ECS::World& world, double x, double y) {
  brother_list().clear();
  Entity b = world.new_entity();
  brother_list().push_back(b);
  return b.add(PartOfLevel{})
      .add(BrotherAI{current_level(world) > 3, false})
      .add(RenderTile{hero_tileset, 5, 0.0f, 0.0f})
      .add(RenderPosition{0.0f, 0.0f})
      .add(RenderRotation{0.0f})
      .add(RenderColor{kBrotherTint})
      .add(RenderScale{1.5f, 1.5f})
      .add(RenderLayer{2})
      .add(PhysicsBodyAddRequest{material::brother, x, y})
      .add(InitialPosition{x, y})
      .add(PhysicsPositionComponent{})
      .add(LookDirection{true});
}

bool create_level_entities(ECS::World& world, LevelMap& map, const std::string& fixed_file) {
  const int32_t level = current_level(world);
  create_tile_pictures(world, map, level);
  // Found once from the map; create_ramps then thins the list and create_floor_strips builds what
  // is left.
  std::vector<FloorRun> runs = floor_runs(map);
  create_wall_strips(world, map);
  create_platforms(world, map, level);
  create_ramps(world, map, runs);
  create_floor_strips(world, runs);
  create_spike_strips(world, map);
  create_enemies(world, map);
  if (!create_portals(world, map, level, fixed_file)) {
    // No player is made: until the restart the frame's systems find none, not an old one.
    player_list().clear();
    // On level 3 a Final link ahead of the bad one may already have put a brother on the list.
    brother_list().clear();
    return false;
  }
  create_loot(world, map, level);
  if (level != 1) create_extra_ghosts(world, map, level);
  create_player(world, map);
  // From level 4 on the brother begins at the start with the player; on level 3
  // create_final_portal has placed him, and on levels 1 and 2 there is none.
  if (level > 3) spawn_brother(world, map.start_x * tile_px(), map.start_y * tile_px());
  world.pool<GameState>().set_singleton(GameState{0});
  // Copied into a list of its own, so the component does not depend on the map, which the caller
  // drops after the build.
  auto points = std::make_shared<std::vector<TileCell>>();
  for (const Cell& c : map.interesting_points) points->push_back({c.x, c.y});
  world.pool<InterestingPoints>().set_singleton(InterestingPoints{std::move(points)});
  return true;
}

}  // namespace level
