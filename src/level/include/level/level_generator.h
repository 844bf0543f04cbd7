#pragma once
// The route generator: places rooms cut from templates into a square of cells,
// growing a main chain breadth-first from a random start room, recording its route
// and attaching fail branches. Every choice draws from the game's one generator.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The layer check takes a parsed document; its users include the whole library.
#include <nlohmann/json_fwd.hpp>

#include "game/random.h"
#include "level/cell.h"
#include "level/template_info.h"

namespace level {

struct PlacedRoom {
  int32_t template_index;  // into LevelGenerator::templates
  int32_t x, y;
  bool flipped;
  int32_t depth;
  friend bool operator==(const PlacedRoom&, const PlacedRoom&) = default;
};

struct OpenExit {
  int32_t kind;  // entry kind the attached room must offer
  int32_t side;  // side of the attached room on which that entry must lie
  int32_t x, y;  // target cell just outside the source room
  int32_t depth;
  PlacedRoom source;
  int32_t excluded;  // template the attached room may not use
};

struct LevelRoute {
  int32_t depth;
  int32_t start_x, start_y;
  int32_t finish_x, finish_y;
  friend bool operator==(const LevelRoute&, const LevelRoute&) = default;
};

class LevelGenerator {
 public:
  explicit LevelGenerator(int32_t size, std::string folder = "./levels/") : size(size), folder(std::move(folder)) {}

  int32_t size;
  std::string folder;  // where the templates are listed; ends in '/'
  std::vector<TemplateInfo> templates;
  std::vector<PlacedRoom> placed_rooms;
  std::vector<LevelRoute> routes;
  std::vector<Cell> main_dead_ends;
  std::vector<Cell> branch_dead_ends;

  // Collects every "*.json" of the folder except "intro.json", in listing order.
  void load_templates();
  // Indexes one template file; a failed layer check only prints a warning line.
  void load_template_file(const std::string& path);
  static void check_template_layers(const nlohmann::json& document);

  // Raises an error when the template set cannot be chained.
  void check_templates() const;
  bool generate_route(int32_t min_rooms);
  // One generation's chains: generate_route(5) until it fails, then (1), then
  // (0), then 100 more of (0).
  void generate_routes();

  std::optional<PlacedRoom> pick_room(int32_t kind, int32_t side, int32_t x, int32_t y, int32_t depth,
                                      int32_t excluded) const;
  void queue_exits(const PlacedRoom& room, int32_t exit_kind, std::vector<OpenExit>& queue) const;
  Cell random_marker(const PlacedRoom& room, int32_t kind) const;
  const TemplateInfo& template_of(const PlacedRoom& room) const;

  static std::string marker_message(const std::string& prefix, const std::vector<int32_t>& kinds, int32_t side);
  static std::string bad_side_message(int32_t side);

  // Whether a room at (x, y) of that size would overlap a placed room.
  bool overlaps(int32_t x, int32_t y, int32_t width, int32_t height) const;

 private:
  void check_room_size(const std::string& path, int32_t width, int32_t height) const;
  // Indexes a file's border markers from its layer-0 values.
  void add_template(const std::string& path, int32_t width, int32_t height, const std::vector<int32_t>& layer0);
  // Templates offering an entry kind on a side, by side * 4 + kind.
  using Offers = std::array<std::vector<int32_t>, 16>;
  Offers offers() const;
  // What every chain of a generation chooses from: the offers and the startable templates.
  struct Choices {
    Offers offers;
    std::vector<int32_t> startable;
    // Marker positions of each template by side * 4 + kind, in marker order,
    // and the bounds drawn against them.
    std::vector<std::array<std::vector<int32_t>, 16>> positions;
    std::vector<std::array<rng::Bound, 16>> position_bounds;
    // Bounds of a start room's draws: the template, its column and its row.
    rng::Bound startable_bound;
    std::vector<rng::Bound> start_x, start_y;
    // By place in `startable`, what a start attempt reads after its first
    // draw: the column and row bounds, and where its room size's places begin.
    struct StartDraw {
      rng::Bound x, y;
      size_t places;
    };
    std::vector<StartDraw> start_draws;
    // The widest bound of a start attempt, and whether every bound of one can
    // be drawn (at least 1).
    int32_t start_widest = 0;
    bool start_drawable = false;
    // The rooms' sizes, each once, and by template the one of its room.
    std::vector<std::pair<int32_t, int32_t>> room_sizes;
    std::vector<size_t> size_of;
  };
  // Up to 10 x (number of templates) tries to attach a room at the exit.
  std::optional<PlacedRoom> attach(const Choices& choices, const OpenExit& exit, int32_t kind, int32_t depth) const;
  void fill_choices(Choices& c) const;
  // The generator's own choices filled; the start rooms' places follow them.
  void index_choices();
  // Up to kStartAttempts tries to place a start room, unflipped.
  static constexpr int kStartAttempts = 100;
  std::optional<PlacedRoom> draw_start(const Choices& choices) const;
  bool generate_route(int32_t min_rooms, const Choices& choices);
  std::optional<PlacedRoom> pick_room(const Offers& offers, int32_t kind, int32_t side, int32_t x, int32_t y,
                                      int32_t depth, int32_t excluded) const;

  // Cells covered by placed rooms, kept in step with placed_rooms during a
  // generation so that the fit test need not walk every room.
  void sync_occupancy();
  void occupy(const PlacedRoom& room);
  void place(const PlacedRoom& room);
  // The occupancy is up to date and a column's rows are one 128-bit word (the
  // square's usual size): the quick fit tests may read it.
  bool occupancy_in_words() const;
  bool room_fits(int32_t index, int32_t x, int32_t y) const;  // as template index's fits(x, y, *this)
  std::vector<uint64_t> occupied_;  // per column, a bit per row
  // With the occupancy in words, for each room size (the choices'
  // `room_sizes`) and column, two words with a bit per row: a room of that
  // size fits with its top-left cell there. Kept in step with the occupancy,
  // room by room.
  void reset_places();
  void clear_places(const PlacedRoom& room);
  // `base` is where a room size's places begin: size index x size x 2.
  bool place_free_from(size_t base, int32_t x, int32_t y) const {
    return (places_[base + static_cast<size_t>(x) * 2 + static_cast<size_t>(y >> 6)] >> (y & 63)) & 1;
  }
  bool place_free(size_t size_index, int32_t x, int32_t y) const {
    return place_free_from(size_index * static_cast<size_t>(size) * 2, x, y);
  }
  std::vector<uint64_t> places_;
  std::vector<uint64_t> saved_occupied_, saved_places_;  // as they were before a chain
  bool places_kept_ = false;
  size_t column_words_ = 0;
  size_t occupied_rooms_ = 0;
  bool occupancy_valid_ = false;
  // Reused from chain to chain and generation to generation: what a chain
  // chooses from, its queue of open exits and the sources that failed.
  Choices choices_;
  std::vector<OpenExit> queue_;
  std::vector<PlacedRoom> failed_sources_;
};

}  // namespace level
