/*
 * Makes a finished LevelMap from a level file, or from generations of chained rooms drawn until
 * one passes. generate_level_map loads the templates and their mirrored copies once, then loops:
 * generate_accepted fills the generator, finish_into turns its rooms into a map, and a level above
 * 0 must also pass playable_map. The generator carries the state between these steps, so it has to
 * be cleared before the next generation is drawn.
 */
#include "level/level_generation.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "ecs/error.h"
#include "game/random.h"
#include "level/level_generator.h"
#include "level/level_template.h"
#include "level/route_model.h"

namespace level {

namespace {

// Columns plus rows between the two ends: from (10, 20) to (50, 35) it is 40 + 15 = 55.
int32_t span(const LevelRoute& r) { return std::abs(r.start_x - r.finish_x) + std::abs(r.start_y - r.finish_y); }

}  // namespace

// The templates stay loaded. The occupancy bits are not touched here: generate_routes marks them
// stale before it uses them.
void clear_generation(LevelGenerator& g) {
  g.placed_rooms.clear();
  g.routes.clear();
  g.main_dead_ends.clear();
  g.branch_dead_ends.clear();
}

// Chains rooms until a generation passes; the generator then holds it.
void generate_accepted(LevelGenerator& g, int32_t max_generations, GenerationStats* stats) {
  for (int32_t generation = 1;; ++generation) {
    // A limit of 0 or less throws before anything is drawn.
    if (generation > max_generations)
      throw ECS::Error("no acceptable level from the templates in " + g.folder + " after " +
                       std::to_string(max_generations) + " generations");
    // Rooms and routes are appended to the generator's lists, so these must be empty on entry.
    g.generate_routes();
    // A generation can hold rooms and still no route, since a start room with nothing attached
    // adds none.
    if (g.routes.empty()) throw ECS::Error("Empty enumerable");
    const LevelRoute* deepest = &g.routes.front();
    for (const auto& r : g.routes)
      if (r.depth > deepest->depth) deepest = &r;
    const size_t dead_ends = g.main_dead_ends.size() + g.branch_dead_ends.size();
    // Written before the test, so the figures of a rejected generation are there too when the
    // limit is reached.
    if (stats) {
      *stats = {generation, static_cast<int32_t>(g.routes.size()), static_cast<int32_t>(g.placed_rooms.size()),
                deepest->depth, static_cast<int32_t>(dead_ends)};
    }
    // A deepest route of depth 12 and span 55 with 40 dead ends passes; with span 49 the
    // generation is drawn again.
    if (deepest->depth >= 10 && span(*deepest) >= 50 && dead_ends <= 60) return;
    clear_generation(g);
  }
}

namespace {

// On a map just reset, where every cell is open and bare: only the border's change.
void finish_border(LevelMap& map) {
  const auto cover = [&](int32_t x, int32_t y) {
    map.set_solid(x, y, true);
    map.tiles(x, y) = tile::Covered;
  };
  for (int32_t y = 0; y < map.height && map.width > 0; ++y) {
    cover(0, y);
    cover(map.width - 1, y);
  }
  for (int32_t x = 0; x < map.width && map.height > 0; ++x) cover(x, 0);
  // Runs after the side walls: the two bottom corners stay solid and only their tile changes,
  // while the cells between them stay open.
  for (int32_t x = 0; x < map.width; ++x) map.tiles(x, map.height - 1) = tile::BottomSpikes;
  map.spikes.push_back({0, map.height - 1, map.width});
}

void place_portals_and_loot(LevelMap& map, const LevelGenerator& g) {
  // Needs at least one route. The first one gives the start and the Final portal, even when
  // another route is the deepest.
  const LevelRoute& first = g.routes.front();
  map.start_x = first.start_x;
  map.start_y = first.start_y;
  map.add_portal(Final, first.finish_x, first.finish_y, 0, 0);
  std::vector<Cell> side_route_starts;
  for (const auto& r : g.routes) {
    map.interesting_points.push_back({r.start_x, r.start_y});
    if (r == first) continue;
    map.add_portal(OneWay, r.finish_x, r.finish_y, map.start_x, map.start_y);
    side_route_starts.push_back({r.start_x, r.start_y});
  }
  // Sampling below needs a non-empty list, so with a single route the level's start stands in.
  if (side_route_starts.empty()) side_route_starts.push_back({map.start_x, map.start_y});
  for (const Cell& c : g.main_dead_ends) {
    if (rng::rand_float() < 0.1) {
      const Cell& to = rng::sample(side_route_starts);
      map.add_portal(OneWay, c.x, c.y, to.x, to.y);
    } else {
      map.loot_points.push_back({c.x, c.y, rng::rand_float() < 0.33});
    }
  }
  for (const Cell& c : g.branch_dead_ends) {
    if (rng::rand_float() < 0.33)
      map.add_portal(OneWay, c.x, c.y, map.start_x, map.start_y);
    else
      map.loot_points.push_back({c.x, c.y, rng::rand_float() < 0.5});
  }
  std::vector<LootPoint> kept;
  for (const auto& p : map.loot_points) {
    // A dead end is the cell just outside a room, so it can lie on the border. It is dropped here,
    // or the clearing below would open the wall.
    if (p.x == 0 || p.x == map.width - 1 || p.y == 0 || p.y == map.height - 1) continue;
    bool on_portal = false;
    for (const auto& link : map.portals) on_portal = on_portal || (link.x == p.x && link.y == p.y);
    if (!on_portal) kept.push_back(p);
  }
  map.loot_points = std::move(kept);
  for (const auto& p : map.loot_points) {
    // Another room may have been stamped over the dead end, so the cell is emptied for the loot.
    map.tiles(p.x, p.y) = 0;
    map.set_solid(p.x, p.y, false);
  }
}

// The finished map of the generation, written over `map` (kLevelSize square).
void finish_into(LevelMap& map, const LevelGenerator& g, const TemplateCopies& copies) {
  map.reset();
  // Rooms are stamped afterwards but cover only columns and rows 1 to size - 2, so the border
  // stays whole.
  finish_border(map);
  for (const auto& room : g.placed_rooms) {
    const auto& pair = copies.at(static_cast<size_t>(room.template_index));
    (room.flipped ? pair.second : pair.first).stamp(map, room.x, room.y);
  }
  place_portals_and_loot(map, g);
}

}  // namespace

LevelMap level_file_map(const std::string& path, const LevelTiles& tiles) {
  const LevelTemplate t = LevelTemplate::load(path);
  // Comes before the stamping, so a file that doesn't fit throws while no map exists yet.
  t.check_fits("a level file", kLevelSize, kLevelSize, kLevelSize, tiles);
  LevelMap map(kLevelSize, kLevelSize);
  t.stamp(map, 0, 0);
  map.start_x = t.start_x;
  map.start_y = t.start_y;
  map.add_portal(Final, t.exit_x, t.exit_y, 0, 0);
  return map;
}

LevelGenerator load_checked_templates(const std::string& folder) {
  LevelGenerator g(kLevelSize, folder);
  g.load_templates();
  g.check_templates();
  return g;
}

TemplateCopies load_template_copies(const LevelGenerator& g, const LevelTiles& tiles) {
  TemplateCopies copies;
  copies.reserve(g.templates.size());
  // Keeps the order of g.templates, because finish_into finds a room's copies by its
  // template_index.
  for (const auto& info : g.templates) {
    LevelTemplate t = LevelTemplate::load(info.path);
    t.check_fits("a room template", kMaxRoomSize, kMaxRoomSize, kLevelSize, tiles);
    // The mirrored copy must be made before t is moved from.
    LevelTemplate f = t.flipped();
    copies.emplace_back(std::move(t), std::move(f));
  }
  return copies;
}

bool playable_map(const LevelMap& map, int32_t level) { return playable(map, level, tuned_envelope()); }

LevelMap generate_level_map(const std::string& folder, int32_t max_generations, GenerationStats* stats,
                            int32_t level, const LevelTiles& tiles) {
  LevelGenerator g = load_checked_templates(folder);
  const TemplateCopies copies = load_template_copies(g, tiles);
  GenerationStats local;
  // The loop needs the generation count even when the caller wants no statistics.
  GenerationStats& st = stats ? *stats : local;
  int32_t used = 0, unplayable = 0;
  // One map, filled anew for each finished generation: a map thrown away gives
  // its memory to the next.
  LevelMap map(kLevelSize, kLevelSize);
  for (;;) {
    if (used >= max_generations)
      throw ECS::Error("no acceptable level from the templates in " + g.folder + " after " +
                       std::to_string(max_generations) + " generations");
    // All rounds share one limit: of 100, a map thrown away after 30 generations leaves 70.
    generate_accepted(g, max_generations - used, &st);
    used += st.generations;
    finish_into(map, g, copies);
    if (level <= 0 || playable_map(map, level)) {
      st.generations = used;
      st.unplayable = unplayable;
      return map;
    }
    // A map the player could not win, or with a place that holds him for good,
    // is thrown away like any other rejected generation.
    ++unplayable;
    clear_generation(g);
  }
}

// Tests neither acceptance nor playability, and g must hold at least one route.
LevelMap finish_generated_map(const LevelGenerator& g, const TemplateCopies& copies) {
  LevelMap map(kLevelSize, kLevelSize);
  finish_into(map, g, copies);
  return map;
}

}  // namespace level
