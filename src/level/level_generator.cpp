/*
 * Fills a square with rooms by joining an entry of a new room to an open exit of a placed one.
 * generate_routes indexes the templates into choices_ and then runs generate_route again and
 * again: it draws a start room, grows the main chain through NormalExit markers and then the
 * branches through FailExit markers. placed_rooms is the state that counts; occupied_ (covered
 * cells) and places_ (free corners for each room size) are bit sets derived from it, so rooms are
 * added through place. The shortcuts in attach and draw_start keep the random draws of the plain
 * loops, which later draws depend on.
 */
#include "level/level_generator.h"

#include <algorithm>
#include <filesystem>

#include "ecs/error.h"
#include "game/random.h"

namespace level {

const TemplateInfo& LevelGenerator::template_of(const PlacedRoom& room) const {
  return templates.at(static_cast<size_t>(room.template_index));
}

// With the prefix "no " and two kinds the text runs "no [first, second] found for" and the side's
// name.
std::string LevelGenerator::marker_message(const std::string& prefix, const std::vector<int32_t>& kinds, int32_t side) {
  std::string out = prefix + "[";
  for (size_t i = 0; i < kinds.size(); ++i) out += (i ? ", " : "") + marker_kind_name(kinds[i]);
  return out + "] found for " + side_name(side);
}

std::string LevelGenerator::bad_side_message(int32_t side) { return "bad dir " + side_name(side); }

namespace {

// Where the templates were looked for and what was found there. The folder is
// relative to the working folder, so a game started elsewhere finds none.
std::string folder_note(const std::string& folder) {
  namespace fs = std::filesystem;
  const char* const advice = "the game must be started from its own folder, as ./play does";
  std::error_code ec;
  // The error_code forms are used because this text is built while another error is being raised,
  // and a throw here would replace it.
  const fs::path here = fs::current_path(ec);
  // Handled first, since making the folder's path absolute below needs the working folder.
  if (ec)
    return "level folder " + folder + " can't be looked for: " +
           (ec == std::errc::no_such_file_or_directory ? std::string("the working folder has been deleted")
                                                       : "the working folder can't be named: " + ec.message()) +
           " (" + advice + ")";
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();  // "levels/" of a plain file is ENOTDIR
  const fs::path where = fs::absolute(name, ec).lexically_normal();
  std::string state;
  const fs::file_status status = fs::status(name, ec);
  // A missing folder also sets ec; it is let through to the next branch, which has the plainer
  // message.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    state = "can't be read: " + ec.message();
  } else if (!fs::exists(status)) {
    state = "does not exist";
  } else if (!fs::is_directory(status)) {
    state = "is not a folder";
  } else if (fs::directory_iterator it(name, ec); ec) {
    state = "can't be read: " + ec.message();
  } else {
    // Reached for an empty folder as well as for one whose templates are all unfit as a start.
    state = "holds no room template a route can start in";
  }
  return "level folder " + where.string() + " " + state + " (working folder " + here.string() + "; " + advice + ")";
}

}  // namespace

// Has to run after load_templates: with no templates it throws at the first test.
void LevelGenerator::check_templates() const {
  if (std::none_of(templates.begin(), templates.end(), [](const TemplateInfo& t) { return t.is_startable(); }))
    throw ECS::Error("no startable templates", folder_note(folder));
  std::vector<std::set<std::pair<int32_t, int32_t>>> sets;
  std::set<std::pair<int32_t, int32_t>> offered;
  for (const auto& t : templates) {
    // One set for each template, so several markers of one kind on one side count once below.
    sets.push_back(t.marker_set());
    offered.insert(sets.back().begin(), sets.back().end());
  }
  for (int32_t side = Top; side <= Right; ++side)
    for (int32_t exit : {NormalExit, FailExit}) {
      if (!offered.count({side, exit})) continue;
      const std::vector<int32_t> entries =
          exit == NormalExit ? std::vector<int32_t>{NormalEnter} : std::vector<int32_t>{NormalEnter, FailEnter};
      // A room joins with the side facing the exit: an exit at Top needs an entry at Bottom.
      const int32_t o = opposite_dir(side);
      if (std::none_of(entries.begin(), entries.end(), [&](int32_t k) { return offered.count({o, k}) > 0; }))
        throw ECS::Error(marker_message("no ", entries, o));
      int32_t sum = 0;
      for (int32_t k : entries)
        for (const auto& s : sets) sum += static_cast<int32_t>(s.count({o, k}));
      // An exit doesn't lead into its own template (queue_exits excludes it), so a single answer
      // is too few. The sum counts a template once for each answering kind.
      if (sum < 2) throw ECS::Error(marker_message("too little ", entries, o));
    }
  // A room entered on the main chain may end it, and the route's finish is drawn
  // from that room's NormalExit markers: without one the build would fail later.
  for (const auto& t : templates)
    if (t.offers_anywhere(NormalEnter) && !t.offers_anywhere(NormalExit))
      throw ECS::Error("template " + t.path + " has a NormalEnter but no usable NormalExit");
}

// The list for a side and kind is number side * 4 + kind: side 2 with kind 1 is list 9. Template
// indices rise within each list.
LevelGenerator::Offers LevelGenerator::offers() const {
  Offers out;
  for (int32_t side = Top; side <= Right; ++side)
    for (int32_t kind = 0; kind < 4; ++kind)
      for (int32_t i = 0; i < static_cast<int32_t>(templates.size()); ++i)
        if (templates[static_cast<size_t>(i)].offers(side, kind)) out[static_cast<size_t>(side * 4 + kind)].push_back(i);
  return out;
}

// Indexes the templates anew at each call, which is why attach hands over lists made once for the
// generation.
std::optional<PlacedRoom> LevelGenerator::pick_room(int32_t kind, int32_t side, int32_t x, int32_t y, int32_t depth,
                                                    int32_t excluded) const {
  return pick_room(offers(), kind, side, x, y, depth, excluded);
}

// Draws a candidate, then one of its markers, and shifts the room so that this marker lands on (x,
// y). Whether the room fits there is left to the caller.
std::optional<PlacedRoom> LevelGenerator::pick_room(const Offers& offers, int32_t kind, int32_t side, int32_t x,
                                                    int32_t y, int32_t depth, int32_t excluded) const {
  if (kind < 0 || kind > 3 || side < Top || side > Right) {
    if (side < Top || side > Right) throw ECS::Error(bad_side_message(side));
    return std::nullopt;  // no template offers such an entry
  }
  const bool sideways = side == Left || side == Right;
  // Mirroring swaps Left and Right but keeps Top and Bottom. For those two both lists are the
  // same, so a template can be drawn plain or mirrored.
  const int32_t mirrored_side = sideways ? opposite_dir(side) : side;
  // Plain candidates first, then the mirrored ones, the excluded template left out of both.
  const auto& plain = offers[static_cast<size_t>(side * 4 + kind)];
  const auto& mirrored = offers[static_cast<size_t>(mirrored_side * 4 + kind)];
  auto without_excluded = [&](const std::vector<int32_t>& list) {
    return static_cast<int32_t>(list.size()) - static_cast<int32_t>(std::count(list.begin(), list.end(), excluded));
  };
  // With plain {0, 2, 5}, mirrored {1, 2} and template 2 excluded, n_plain is 2 and n is 3. A pick
  // of 2 is then a mirrored one and becomes 0, which is template 1.
  const int32_t n_plain = without_excluded(plain), n = n_plain + without_excluded(mirrored);
  if (n == 0) return std::nullopt;
  int32_t pick = rng::rand(n);
  const bool flipped = pick >= n_plain;
  if (flipped) pick -= n_plain;
  int32_t index = -1;
  // pick counts down only on candidates that are not excluded, since the first test cuts the
  // second short.
  for (int32_t candidate : flipped ? mirrored : plain)
    if (candidate != excluded && pick-- == 0) {
      index = candidate;
      break;
    }
  const TemplateInfo& t = templates[static_cast<size_t>(index)];
  // Markers are stored as in the unmirrored template, so a mirrored room's left entry is read from
  // the Right list.
  const auto& list = t.markers[static_cast<size_t>(flipped && sideways ? opposite_dir(side) : side)];
  int32_t marker = rng::rand(static_cast<int32_t>(
      std::count_if(list.begin(), list.end(), [&](const TemplateMarker& m) { return m.kind == kind; })));
  int32_t position = 0;
  for (const auto& m : list)
    if (m.kind == kind && marker-- == 0) {
      position = m.position;
      break;
    }
  const auto [dx, dy] = t.marker_offset(side, position, flipped);
  // With an offset of (3, 0) and the exit cell at (20, 40) the room's corner goes to (17, 40).
  return PlacedRoom{index, x - dx, y - dy, flipped, depth + 1};
}

bool LevelGenerator::overlaps(int32_t x, int32_t y, int32_t width, int32_t height) const {
  // Sums are made in 64 bits, so a large x or y can't overflow. A rectangle partly outside has no
  // bits to test and goes to the comparison with each room below.
  const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && static_cast<int64_t>(x) + width <= size &&
                      static_cast<int64_t>(y) + height <= size;
  if (inside && occupancy_valid_ && occupied_rooms_ == placed_rooms.size()) {
    // Any covered cell overlaps. Each column is a bit set of rows, tested a word at a time.
    const int32_t last = y + height - 1;
    for (int32_t word = y / 64; word <= last / 64; ++word) {
      const int32_t lo = std::max(y - word * 64, 0), hi = std::min(last - word * 64, 63);
      // For rows 60 to 69, word 0 gets bits 60 to 63 and word 1 bits 0 to 5. hi == 63 is a case of
      // its own because a shift by 64 is undefined.
      const uint64_t mask = (hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1) & ~((uint64_t{1} << lo) - 1);
      const uint64_t* col = &occupied_[static_cast<size_t>(x) * column_words_ + static_cast<size_t>(word)];
      for (int32_t cx = 0; cx < width; ++cx, col += column_words_)
        if (*col & mask) return true;
    }
    return false;
  }
  for (const auto& r : placed_rooms) {
    const TemplateInfo& t = template_of(r);
    // Rooms that only touch don't overlap: one on columns 10 to 14 leaves column 15 free.
    if (r.x < x + width && x < r.x + t.width && r.y < y + height && y < r.y + t.height) return true;
  }
  return false;
}

namespace {
// Rows y to y + h - 1 of a column of two words, as the masks of its low and high
// word (h from 1 to 128).
std::pair<uint64_t, uint64_t> row_masks(int32_t y, int32_t h) {
  using Rows = unsigned __int128;
  // Rows 62 to 65 (y = 62, h = 4) give bits 62 and 63 of the low word and bits 0 and 1 of the high
  // one. A height of 128 is set apart because that shift would be undefined.
  const Rows rows = (h >= 128 ? ~Rows{0} : (Rows{1} << h) - 1) << y;
  return {static_cast<uint64_t>(rows), static_cast<uint64_t>(rows >> 64)};
}
}  // namespace

bool LevelGenerator::occupancy_in_words() const {
  // Two words to a column means a size from 65 to 128. The count of rooms shows whether the bits
  // still match placed_rooms.
  return column_words_ == 2 && occupancy_valid_ && occupied_rooms_ == placed_rooms.size();
}

bool LevelGenerator::room_fits(int32_t index, int32_t x, int32_t y) const {
  // TemplateInfo::fits, read from the places kept when there are.
  const TemplateInfo& t = templates[static_cast<size_t>(index)];
  if (x < 1 || y < 1) return false;
  // Keeps the last column and row free for the border: in a square of 100 a room 10 wide may start
  // at 89 at most and then ends at column 98.
  if (static_cast<int64_t>(x) + t.width >= size || static_cast<int64_t>(y) + t.height >= size) return false;
  if (places_kept_ && occupancy_in_words()) return place_free(choices_.size_of[static_cast<size_t>(index)], x, y);
  return !overlaps(x, y, t.width, t.height);
}

// Leaves occupied_rooms_ alone; place and sync_occupancy set it once the bits are written.
void LevelGenerator::occupy(const PlacedRoom& r) {
  const TemplateInfo& t = template_of(r);
  // The rows covered, as one mask per word of a column.
  const int32_t y0 = std::max(r.y, 0), y1 = std::min(r.y + t.height, size);  // rows y0 to y1 - 1
  // The room is clipped to the square, and one wholly above or below it marks nothing.
  if (y0 >= y1) return;
  for (int32_t word = y0 / 64; word <= (y1 - 1) / 64; ++word) {
    const int32_t lo = std::max(y0 - word * 64, 0), hi = std::min(y1 - 1 - word * 64, 63);
    const uint64_t mask = (hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1) & ~((uint64_t{1} << lo) - 1);
    for (int32_t cx = std::max(r.x, 0); cx < std::min(r.x + t.width, size); ++cx)
      occupied_[static_cast<size_t>(cx) * column_words_ + static_cast<size_t>(word)] |= mask;
  }
  if (places_kept_) clear_places(r);
}

void LevelGenerator::clear_places(const PlacedRoom& r) {
  // A w x h room at (x, y) meets the placed room where x is up to w - 1 columns
  // left of it and y up to h - 1 rows above it.
  const TemplateInfo& t = template_of(r);
  const int32_t x0 = std::max(r.x, 0), x1 = std::min(r.x + t.width, size);  // columns x0 to x1 - 1
  const int32_t y0 = std::max(r.y, 0), y1 = std::min(r.y + t.height, size);
  if (x0 >= x1 || y0 >= y1) return;
  const auto& sizes = choices_.room_sizes;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const auto [w, h] = sizes[k];
    // For a placed room on rows 20 to 29 and h = 5, corners on rows 16 to 29 are cleared: a room
    // from row 16 reaches row 20, one from row 15 ends at 19.
    const int32_t top = std::max(y0 - h + 1, 0);
    const auto [lo, hi] = row_masks(top, y1 - top);
    // places_ holds one block for each room size, with two words for each column x, so the word
    // pair starts at (k * size + x) * 2.
    uint64_t* col = &places_[(k * static_cast<size_t>(size) + static_cast<size_t>(std::max(x0 - w + 1, 0))) * 2];
    for (int32_t x = std::max(x0 - w + 1, 0); x < x1; ++x, col += 2) {
      col[0] &= ~lo;
      col[1] &= ~hi;
    }
  }
}

void LevelGenerator::reset_places() {
  // The places in the empty square: the whole room on columns and rows 1 to
  // size - 2.
  const auto& sizes = choices_.room_sizes;
  // row_masks yields exactly two words, so other sizes do without places and room_fits falls back
  // to overlaps.
  places_kept_ = column_words_ == 2;
  if (!places_kept_) return;
  places_.assign(sizes.size() * static_cast<size_t>(size) * 2, 0);
  for (size_t k = 0; k < sizes.size(); ++k) {
    const auto [w, h] = sizes[k];
    // Too tall for the square: its block stays all zero, which means no place. A room too wide
    // gets the same from the column loop, which then doesn't run.
    if (size - 1 - h < 1) continue;
    // With size 100 and h = 10 these are the 89 rows 1 to 89, and a room from row 89 ends at row
    // 98.
    const auto [lo, hi] = row_masks(1, size - 1 - h);
    uint64_t* col = &places_[(k * static_cast<size_t>(size) + 1) * 2];
    for (int32_t x = 1; x <= size - 1 - w; ++x, col += 2) {
      col[0] = lo;
      col[1] = hi;
    }
  }
}

void LevelGenerator::sync_occupancy() {
  // Compares only the number of rooms. Code that changes a room in place, or swaps one for
  // another, has to clear occupancy_valid_ itself.
  if (occupancy_valid_ && occupied_rooms_ == placed_rooms.size()) return;
  column_words_ = static_cast<size_t>(std::max(size, 1) + 63) / 64;
  occupied_.assign(static_cast<size_t>(std::max(size, 0)) * column_words_, 0);
  // Must come before the rooms are marked, because occupy takes their places away from the full
  // set made here.
  reset_places();
  for (const auto& r : placed_rooms) occupy(r);
  occupied_rooms_ = placed_rooms.size();
  occupancy_valid_ = true;
}

// Expects the bits to be in step already, through sync_occupancy. It then keeps them so, and a
// chain needs no rebuild.
void LevelGenerator::place(const PlacedRoom& room) {
  placed_rooms.push_back(room);
  occupy(room);
  occupied_rooms_ = placed_rooms.size();
}

void LevelGenerator::queue_exits(const PlacedRoom& room, int32_t exit_kind, std::vector<OpenExit>& queue) const {
  const TemplateInfo& t = template_of(room);
  const int32_t entry = answering_kind(exit_kind);
  auto add = [&](int32_t side, int32_t x, int32_t y) {
    // The cell is the one just outside the room, and side is the side on which the new room is
    // entered. The room's own template is noted as excluded.
    queue.push_back({entry, side, x, y, room.depth, room, room.template_index});
  };
  for (const auto& m : t.markers[Top])
    if (m.kind == exit_kind) add(Bottom, room.x + t.marker_offset(Top, m.position, room.flipped).first, room.y - 1);
  for (const auto& m : t.markers[Bottom])
    if (m.kind == exit_kind)
      add(Top, room.x + t.marker_offset(Bottom, m.position, room.flipped).first, room.y + t.height);
  // A mirrored room's left exits are the template's Right markers. Mirroring leaves their rows as
  // they are, so position is used directly.
  for (const auto& m : t.markers[room.flipped ? Right : Left])
    if (m.kind == exit_kind) add(Right, room.x - 1, room.y + m.position);
  for (const auto& m : t.markers[room.flipped ? Left : Right])
    if (m.kind == exit_kind) add(Left, room.x + t.width, room.y + m.position);
}

// Unlike queue_exits this gives cells inside the room, on its edge. The room must have a marker of
// the kind, since sampling an empty list raises; check_templates sees to that for the room that
// ends a chain.
Cell LevelGenerator::random_marker(const PlacedRoom& room, int32_t kind) const {
  const TemplateInfo& t = template_of(room);
  std::vector<Cell> cells;
  for (const auto& m : t.markers[Top])
    if (m.kind == kind) cells.push_back({room.x + t.marker_offset(Top, m.position, room.flipped).first, room.y});
  for (const auto& m : t.markers[Bottom])
    if (m.kind == kind)
      cells.push_back({room.x + t.marker_offset(Bottom, m.position, room.flipped).first, room.y + t.height - 1});
  for (const auto& m : t.markers[room.flipped ? Right : Left])
    if (m.kind == kind) cells.push_back({room.x, room.y + m.position});
  for (const auto& m : t.markers[room.flipped ? Left : Right])
    if (m.kind == kind) cells.push_back({room.x + t.width - 1, room.y + m.position});
  return rng::sample(cells);
}

std::optional<PlacedRoom> LevelGenerator::attach(const Choices& choices, const OpenExit& exit, int32_t kind,
                                                 int32_t depth) const {
  // With 12 templates up to 120 attempts are made. A fit that is never drawn stays unfound, so an
  // empty result doesn't prove that no room fits.
  const int64_t attempts = 10 * static_cast<int64_t>(templates.size());
  const int32_t side = exit.side;
  // Such values would index outside the lists. pick_room throws for the side and finds nothing for
  // the kind.
  if (kind < 0 || kind > 3 || side < Top || side > Right) {
    for (int64_t i = 0; i < attempts; ++i) {
      auto room = pick_room(choices.offers, kind, side, exit.x, exit.y, depth, exit.excluded);
      if (!room) return std::nullopt;
      if (template_of(*room).fits(room->x, room->y, *this)) return room;
    }
    return std::nullopt;
  }
  // pick_room's draws, with what does not change between the attempts worked
  // out once: the candidates without the excluded template, and each
  // candidate's markers of the kind.
  const bool sideways = side == Left || side == Right;
  const int32_t mirrored_side = sideways ? opposite_dir(side) : side;
  const auto& plain = choices.offers[static_cast<size_t>(side * 4 + kind)];
  const auto& mirrored = choices.offers[static_cast<size_t>(mirrored_side * 4 + kind)];
  const auto excluded_at = [&](const std::vector<int32_t>& list) {
    // Gives the list's size when the template isn't in it. A template is at most once in a list,
    // so one position to skip is enough.
    return static_cast<int32_t>(std::find(list.begin(), list.end(), exit.excluded) - list.begin());
  };
  const int32_t plain_skip = excluded_at(plain), mirrored_skip = excluded_at(mirrored);
  // The comparison counts as 1 when the excluded template is in the list, so n holds only what may
  // be drawn.
  const int32_t n_plain = static_cast<int32_t>(plain.size()) - (plain_skip < static_cast<int32_t>(plain.size()));
  const int32_t n = n_plain + static_cast<int32_t>(mirrored.size()) - (mirrored_skip < static_cast<int32_t>(mirrored.size()));
  if (n == 0) return std::nullopt;
  const rng::Bound candidates(n);
  // Nothing is placed during the attempts, so whether a candidate and marker
  // fits stays as first found: remembered, up to kMarkers markers each.
  constexpr int32_t kMarkers = 8;
  enum : int8_t { Untried = 0, Misfit = 1, Fit = 2 };
  int8_t fit[1024];
  // 1024 slots at 8 a candidate serve up to 128 candidates; with more, each attempt tests the room
  // afresh.
  const bool remember = n * kMarkers <= static_cast<int32_t>(sizeof fit);
  if (remember) std::fill(fit, fit + n * kMarkers, int8_t{Untried});
  // The candidate of each first draw d, and the bound of the marker draw after it.
  struct Candidate {
    int32_t index;
    bool flipped;
    size_t list;
  };
  const auto candidate = [&](int32_t d) {
    const bool flipped = d >= n_plain;
    const int32_t pick = flipped ? d - n_plain : d;
    const int32_t skip = flipped ? mirrored_skip : plain_skip;
    // Steps over the excluded entry: in {0, 2, 5} with skip 1, picks 0 and 1 give templates 0 and
    // 5.
    const int32_t index = (flipped ? mirrored : plain)[static_cast<size_t>(pick >= skip ? pick + 1 : pick)];
    const int32_t marker_side = flipped && sideways ? opposite_dir(side) : side;
    return Candidate{index, flipped, static_cast<size_t>(marker_side * 4 + kind)};
  };
  const auto room_of = [&](const Candidate& c, int32_t marker) {
    const TemplateInfo& t = templates[static_cast<size_t>(c.index)];
    const int32_t position = choices.positions[static_cast<size_t>(c.index)][c.list][static_cast<size_t>(marker)];
    const auto [dx, dy] = t.marker_offset(side, position, c.flipped);
    return PlacedRoom{c.index, exit.x - dx, exit.y - dy, c.flipped, depth + 1};
  };
  // Once every candidate and marker is known not to fit, the attempts left can
  // only draw and fail: their draws are made without the rest.
  // marker_bounds[d] is the bound of the marker draw after the candidate draw d.
  rng::Bound marker_bounds[sizeof fit / kMarkers];
  int32_t combinations = 0, misfits = 0, widest = n;
  bool countable = remember;
  for (int32_t d = 0; countable && d < n; ++d) {
    const Candidate c = candidate(d);
    marker_bounds[d] = choices.position_bounds[static_cast<size_t>(c.index)][c.list];
    // Every marker of every candidate needs a slot, or misfits could never be compared with the
    // full number of combinations.
    countable = marker_bounds[d].n >= 1 && marker_bounds[d].n <= kMarkers;
    combinations += marker_bounds[d].n;
    widest = std::max(widest, marker_bounds[d].n);
  }
  bool all_tried = false;
  for (int64_t i = 0; i < attempts; ++i) {
    // The random draws of the attempts left are still used up, so the rooms drawn after this exit
    // don't depend on the shortcut.
    if (countable && misfits == combinations) {
      const rng::Bound* then[] = {marker_bounds};
      rng::skip_draws(attempts - i, candidates, then, 1, widest);
      return std::nullopt;
    }
    // Both draws are made before the memory is looked at, so a remembered misfit uses as many as a
    // fresh one.
    const int32_t drawn = rng::rand(candidates);
    const Candidate c = candidate(drawn);
    const int32_t marker = rng::rand(choices.position_bounds[static_cast<size_t>(c.index)][c.list]);
    const bool known = remember && marker < kMarkers;
    // Candidate draw 3 with marker 2 is slot 3 * 8 + 2 = 26.
    int8_t* state = known ? &fit[drawn * kMarkers + marker] : nullptr;
    if (state && *state == Misfit) continue;
    const PlacedRoom room = room_of(c, marker);
    if (state && *state == Fit) return room;
    if (room_fits(c.index, room.x, room.y)) return room;
    // A marker from the ninth on has no slot and is tested again each time it is drawn.
    if (!state) continue;
    *state = Misfit;
    ++misfits;
    if (countable && !all_tried) {
      // After the first miss every other candidate and marker is tried at once:
      // when none fits, the attempts left are only draws; else each attempt
      // is looked up.
      all_tried = true;
      for (int32_t d = 0; d < n; ++d) {
        const Candidate other = candidate(d);
        for (int32_t m = 0; m < marker_bounds[d].n; ++m) {
          int8_t& f = fit[d * kMarkers + m];
          // Skips what is already counted, such as the miss that led here; otherwise misfits would
          // pass combinations and the test for equality could fail.
          if (f != Untried) continue;
          const PlacedRoom r = room_of(other, m);
          f = room_fits(other.index, r.x, r.y) ? Fit : Misfit;
          misfits += f == Misfit;
        }
      }
    }
  }
  return std::nullopt;
}

// offers and positions use the same side * 4 + kind numbering, and positions keeps the markers'
// order, so a marker draw is an index into its list.
void LevelGenerator::fill_choices(Choices& c) const {
  // Filled anew for every generation, in the storage of the last one.
  for (auto& list : c.offers) list.clear();
  for (int32_t side = Top; side <= Right; ++side)
    for (int32_t kind = 0; kind < 4; ++kind)
      for (int32_t i = 0; i < static_cast<int32_t>(templates.size()); ++i)
        if (templates[static_cast<size_t>(i)].offers(side, kind)) c.offers[static_cast<size_t>(side * 4 + kind)].push_back(i);
  c.positions.resize(templates.size());
  for (auto& by_kind : c.positions)
    for (auto& list : by_kind) list.clear();
  for (size_t i = 0; i < templates.size(); ++i)
    for (int32_t side = Top; side <= Right; ++side)
      for (const auto& m : templates[i].markers[static_cast<size_t>(side)])
        if (m.kind >= 0 && m.kind < 4) c.positions[i][static_cast<size_t>(side * 4 + m.kind)].push_back(m.position);
  c.position_bounds.resize(templates.size());
  for (size_t i = 0; i < templates.size(); ++i)
    for (size_t k = 0; k < 16; ++k) c.position_bounds[i][k] = rng::Bound(static_cast<int32_t>(c.positions[i][k].size()));
  c.start_x.clear();
  c.start_y.clear();
  c.room_sizes.clear();
  c.size_of.clear();
  for (const auto& t : templates) {
    // Draws run from 0 to size - width - 1. The largest puts the room's last column at size - 2,
    // so 0 is the only column the border rule rejects.
    c.start_x.emplace_back(size - t.width);
    c.start_y.emplace_back(size - t.height);
    const std::pair<int32_t, int32_t> wh{t.width, t.height};
    const auto same = std::find(c.room_sizes.begin(), c.room_sizes.end(), wh);
    // Taken before the push below: a new size gets the index its entry is about to have, and
    // templates of equal size share one block of places.
    c.size_of.push_back(static_cast<size_t>(same - c.room_sizes.begin()));
    if (same == c.room_sizes.end()) c.room_sizes.push_back(wh);
  }
  c.startable.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(templates.size()); ++i)
    if (templates[static_cast<size_t>(i)].is_startable()) c.startable.push_back(i);
  c.startable_bound = rng::Bound(static_cast<int32_t>(std::min<size_t>(c.startable.size(), INT32_MAX)));
  c.start_widest = c.startable_bound.n;
  c.start_drawable = c.startable_bound.n >= 1;
  c.start_draws.clear();
  for (const int32_t i : c.startable) {
    const size_t t = static_cast<size_t>(i);
    // The last value is where the size's block starts in places_, as clear_places lays it out:
    // block 2 in a square of 128 starts at word 512.
    const Choices::StartDraw& d = c.start_draws.emplace_back(
        Choices::StartDraw{c.start_x[t], c.start_y[t], c.size_of[t] * static_cast<size_t>(std::max(size, 0)) * 2});
    c.start_widest = std::max({c.start_widest, d.x.n, d.y.n});
    // A template as wide or as high as the square leaves nothing to draw from, which sends
    // draw_start to its one-by-one loop.
    c.start_drawable = c.start_drawable && d.x.n >= 1 && d.y.n >= 1;
  }
}

void LevelGenerator::index_choices() {
  fill_choices(choices_);
  // The blocks of places_ follow room_sizes, which may just have changed, so the next
  // sync_occupancy rebuilds everything.
  occupancy_valid_ = false;
}

bool LevelGenerator::generate_route(int32_t min_rooms) {
  index_choices();
  return generate_route(min_rooms, choices_);
}

void LevelGenerator::generate_routes() {
  // The templates stay as they are for the whole generation: index them once.
  index_choices();
  const Choices& c = choices_;
  // Long chains go first, while there is space. A stage ends at its first failure, be it a chain
  // too short or no start found, and the next asks for less.
  while (generate_route(5, c)) {
  }
  while (generate_route(1, c)) {
  }
  while (generate_route(0, c)) {
  }
  // A failed start may be chance, so 100 more tries fill gaps and their results are ignored.
  for (int i = 0; i < 100; ++i) generate_route(0, c);
}

std::optional<PlacedRoom> LevelGenerator::draw_start(const Choices& choices) const {
  const std::vector<int32_t>& startable = choices.startable;
  std::optional<PlacedRoom> start;
  int64_t attempt = 0;
  // start_widest is the largest bound in use, so one limit serves all three draws of an attempt.
  if (choices.start_drawable) {
    // Attempts made from the outputs as long as none is drawn again (else
    // the attempts left are made one by one); the places kept tell at once
    // whether a start room fits.
    const uint32_t limit = 0xFFFFFFFFu - static_cast<uint32_t>(choices.start_widest);
    const rng::Bound pick = choices.startable_bound;
    const Choices::StartDraw* const draws = choices.start_draws.data();
    int32_t r = 0, x = 0, y = 0;
    bool found = false;
    const auto draw = [&](const uint32_t* out) {
      // The order template, column, row is that of the loop below. r counts within startable and
      // is not itself a template index.
      r = rng::remainder(out[0], pick);
      x = rng::remainder(out[1], draws[r].x);
      y = rng::remainder(out[2], draws[r].y);
    };
    if (occupancy_in_words() && places_kept_) {
      attempt = rng::take_rounds<3>(kStartAttempts, limit, [&](const uint32_t* out) {
        draw(out);
        // The assignment is meant: the result ends the rounds and is kept for the test after them.
        return found = place_free_from(draws[r].places, x, y);
      });
    } else {
      attempt = rng::take_rounds<3>(kStartAttempts, limit, [&](const uint32_t* out) {
        draw(out);
        return found = room_fits(startable[static_cast<size_t>(r)], x, y);
      });
    }
    if (found) start = PlacedRoom{startable[static_cast<size_t>(r)], x, y, false, 0};
  }
  // Goes on from the attempts already used, so the total stays at kStartAttempts; it does nothing
  // when they are used up or a start was found.
  for (; attempt < kStartAttempts && !start; ++attempt) {
    if (startable.empty()) (void)rng::sample(startable);  // raises as sampling does
    const int32_t index = startable[static_cast<size_t>(rng::rand(choices.startable_bound))];
    const TemplateInfo& t = templates[static_cast<size_t>(index)];
    const int32_t x = rng::rand(choices.start_x[static_cast<size_t>(index)]);
    const int32_t y = rng::rand(choices.start_y[static_cast<size_t>(index)]);
    if (t.fits(x, y, *this)) start = PlacedRoom{index, x, y, false, 0};
  }
  return start;
}

bool LevelGenerator::generate_route(int32_t min_rooms, const Choices& choices) {
  // Must precede draw_start, which reads the places, and place, which only adds to the bits.
  sync_occupancy();
  const size_t p0 = placed_rooms.size(), e0 = main_dead_ends.size();
  int32_t counted = 0;
  // The generator's own buffers, so that a chain allocates nothing once the
  // first chains have grown them.
  std::vector<PlacedRoom>& failed_sources = failed_sources_;
  failed_sources.clear();
  auto failed_before = [&](const PlacedRoom& r) {
    return std::find(failed_sources.begin(), failed_sources.end(), r) != failed_sources.end();
  };
  auto record_failure = [&](const OpenExit& exit, std::vector<Cell>& dead_ends) {
    // A room gives at most one dead end, and only if its first failed exit asked for a
    // NormalEnter. The test has to come before the source is recorded, or it would always find it.
    // Rooms of depth 0 give none.
    if (exit.depth > 0 && exit.kind == NormalEnter && !failed_before(exit.source)) dead_ends.push_back({exit.x, exit.y});
    if (!failed_before(exit.source)) failed_sources.push_back(exit.source);
  };

  const std::optional<PlacedRoom> start = draw_start(choices);
  if (!start) return false;
  // A first-in first-out queue: exits are taken from `head` on.
  std::vector<OpenExit>& queue = queue_;
  queue.clear();
  size_t head = 0;
  // A chain too short is taken back: the occupancy as it was is put back.
  if (min_rooms > 0) {
    // Needed only here, since with min_rooms 0 the chain can't be too short and is never taken
    // back.
    saved_occupied_.assign(occupied_.begin(), occupied_.end());
    saved_places_.assign(places_.begin(), places_.end());
  }
  place(*start);
  queue_exits(*start, NormalExit, queue);

  while (head < queue.size()) {
    // A copy, because queue_exits appends to the queue and may move its storage.
    const OpenExit exit = queue[head++];
    if (auto room = attach(choices, exit, exit.kind, exit.depth)) {
      place(*room);
      // The start room isn't counted, nor are attached rooms that couldn't start a route
      // themselves.
      if (template_of(*room).is_startable()) ++counted;
      queue_exits(*room, NormalExit, queue);
    } else {
      record_failure(exit, main_dead_ends);
    }
  }

  if (counted < min_rooms) {
    placed_rooms.resize(p0);
    main_dead_ends.resize(e0);
    // The swap leaves the discarded bits in the saved buffers, which are overwritten before their
    // next use.
    occupied_.swap(saved_occupied_);
    places_.swap(saved_places_);
    // With the old count back, the next sync_occupancy sees matching bits and rebuilds nothing.
    occupied_rooms_ = p0;
    return false;
  }

  const size_t chain_end = placed_rooms.size();
  // chain_end stands for no room yet. Of rooms equally deep the first placed wins.
  size_t deepest = chain_end;
  for (size_t i = p0; i < chain_end; ++i)
    if (placed_rooms[i].depth > 0 && (deepest == chain_end || placed_rooms[i].depth > placed_rooms[deepest].depth))
      deepest = i;
  // A start room with nothing attached adds no route, but it stays placed and the call still
  // succeeds.
  if (deepest != chain_end) {
    const Cell s = random_marker(placed_rooms[p0], NormalEnter);
    const Cell f = random_marker(placed_rooms[deepest], NormalExit);
    routes.push_back({placed_rooms[deepest].depth, s.x, s.y, f.x, f.y});
  }

  // Branches wait until the main chain is finished, so they can't take its space. The queue has
  // been used up to head, so new exits simply follow on.
  for (size_t i = p0; i < chain_end; ++i) queue_exits(placed_rooms[i], FailExit, queue);
  while (head < queue.size()) {
    const OpenExit exit = queue[head++];
    auto room = attach(choices, exit, exit.kind, exit.depth);
    // A FailExit may also lead into a NormalEnter. The depth starts over: the room gets 0 + 1 = 1,
    // however deep its source was.
    if (!room && exit.kind == FailEnter) room = attach(choices, exit, NormalEnter, 0);
    if (room) {
      place(*room);
      queue_exits(*room, NormalExit, queue);
      // Branch rooms pass on both kinds of exit. The loop still ends, because every room placed
      // takes free cells and a failed exit adds nothing.
      queue_exits(*room, FailExit, queue);
    } else {
      record_failure(exit, branch_dead_ends);
    }
  }
  return true;
}

}  // namespace level
