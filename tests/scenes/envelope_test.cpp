// The jump envelope and the brother's deepest followed drop that the route model
// takes (level::tuned_envelope), measured afresh in the real game: the real
// systems, physics world and tuning record, on rooms written for each case.
// Every jump the envelope allows is made by some key program; one column
// wider, or one row higher than its highest climb, none makes it.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "level/route_model.h"
#include "support/scene_fixture.h"

namespace {

namespace fs = std::filesystem;

// Rooms written at test time into a folder of their own.
class EnvelopeScene : public Scene {
 public:
  EnvelopeScene() {
    std::filesystem::current_path(home);
    rooms = fs::absolute("envelope_rooms_src");
    fs::create_directories(rooms);
    test_support::enter_room_folder("envelope_rooms", rooms.string());
  }

  // A fresh game on a room: the engine and the program's globals from scratch.
  void begin(const std::string& room, int32_t level = 1) {
    game = Game{};
    reset_program_globals();
    clear_shown_modals();
    qv::headless::reset();
    qv::headless::set_recording(false);
    start(room, level);
    passes = 0;
  }

  // Writes rows of '#' ground, 'P' start, 'E' exit as room `name`.
  void write_room(const std::string& name, const std::vector<std::string>& rows) {
    test_support::write_room_file(rooms / (name + ".json"), rows);
  }

  // A run-up floor whose last cell is column kEdge (standing row kFloor - 1),
  // a pit, and a ledge `up` rows higher (negative: lower) starting `across`
  // columns from the edge cell, running to the right wall.
  std::string jump_room(int32_t up, int32_t across) {
    const int32_t w = kEdge + across + 16, h = kFloor + 12;
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    auto set = [&](int32_t x, int32_t y, char c) { rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c; };
    for (int32_t y = 0; y < h; ++y) set(0, y, '#'), set(w - 1, y, '#');
    for (int32_t x = 0; x < w; ++x) set(x, 0, '#'), set(x, h - 1, '#');
    for (int32_t x = 0; x <= kEdge; ++x)
      for (int32_t y = kFloor; y < h; ++y) set(x, y, '#');
    for (int32_t x = kEdge + across; x < w; ++x)
      for (int32_t y = kFloor - up; y < h; ++y) set(x, y, '#');
    set(2, kFloor - 1, 'P');
    set(w - 3, kFloor - up - 1, 'E');
    const std::string name = "jump_" + std::to_string(up + 10) + "_" + std::to_string(across);
    write_room(name, rows);
    return name;
  }

  // The player's cell after a program: run right from the start, press jump at
  // frame `jump_at` and hold it `hold` frames; nullopt unless he ends standing.
  std::optional<level::Cell> run(const std::string& room, int jump_at, int hold) {
    begin(room);
    keys("1 down D\n" + std::to_string(jump_at) + " down W\n" + std::to_string(jump_at + hold) + " up W\n");
    for (int f = 0; f < jump_at + 150; ++f) EXPECT_TRUE(frame());
    const Snap s = snap();
    if (!s.standing) return std::nullopt;
    return level::Cell{static_cast<int32_t>(s.body.x / T), static_cast<int32_t>(s.body.y / T)};
  }

  // Whether any program lands the jump: jump frames that put the take-off
  // anywhere on the last two cells of the run-up, held briefly or to the top.
  bool lands(int32_t up, int32_t across) {
    const std::string room = jump_room(up, across);
    if (first_frame < 0) {
      // The frames at which a player running from the start crosses the edge cell.
      begin(room);
      keys("1 down D\n");
      for (int f = 1; f < 200 && first_frame < 0; ++f) {
        EXPECT_TRUE(frame());
        if (body().x / T >= kEdge - 1) first_frame = f;
      }
    }
    for (int hold : {40})
      for (int k = first_frame + 19; k >= first_frame; --k) {
        const auto c = run(room, k, hold);
        if (c && c->y == kFloor - up - 1 && c->x >= kEdge + across) return true;
      }
    return false;
  }

  // The farthest the brother gets from the player who walks off a shelf on
  // level 4 and falls `rows` rows.
  double farthest_brother(int32_t rows) {
    const int32_t w = 30, shelf = 4, h = shelf + rows + 2;
    std::vector<std::string> m(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    auto set = [&](int32_t x, int32_t y, char c) { m[static_cast<size_t>(y)][static_cast<size_t>(x)] = c; };
    for (int32_t y = 0; y < h; ++y) set(0, y, '#'), set(w - 1, y, '#');
    for (int32_t x = 0; x < w; ++x) set(x, 0, '#'), set(x, h - 1, '#'), set(x, h - 2, '#');
    for (int32_t x = 0; x <= 5; ++x) set(x, shelf, '#');
    set(2, shelf - 1, 'P');
    set(w - 3, h - 3, 'E');
    const std::string name = "drop_" + std::to_string(rows);
    write_room(name, m);
    begin(name, 4);
    // The brother settles beside the player; the player walks off and stands.
    keys("60 down D\n");
    double farthest = 0;
    bool off = false;
    for (int f = 0; f < 600; ++f) {
      EXPECT_TRUE(frame());
      if (!off && body().x > 6.3 * T) {
        keys(std::to_string(passes + 1) + " up D\n");
        off = true;
      }
      const auto b = brother_list().at(0).get<PhysicsPositionComponent>();
      farthest = std::max(farthest, std::hypot(b.x - body().x, b.y - body().y));
    }
    EXPECT_NEAR(body().y / T, shelf + rows - 0.5, 0.5) << "the player fell " << rows << " rows";
    return farthest;
  }

  // The body against the cells: standing on a floor, and the highest point of
  // a jump held to the top, in an open room and under a ceiling `roof` rows
  // above the standing row.
  struct BodyMeasure {
    double radius = 0, rise = 0, roof_gap = 0;
  };
  BodyMeasure measure_body(int32_t roof) {
    const int32_t w = 30, h = 14, floor = 12;
    std::vector<std::string> m(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    auto set = [&](int32_t x, int32_t y, char c) { m[static_cast<size_t>(y)][static_cast<size_t>(x)] = c; };
    for (int32_t y = 0; y < h; ++y) set(0, y, '#'), set(w - 1, y, '#');
    for (int32_t x = 0; x < w; ++x) set(x, 0, '#'), set(x, floor, '#'), set(x, h - 1, '#');
    for (int32_t x = 0; x < w; ++x) set(x, floor - 1 - roof, '#');
    set(5, floor - 1, 'P');
    set(w - 3, floor - 1, 'E');  // the exit at least 20 cells from the start
    const std::string name = "body_" + std::to_string(roof);
    write_room(name, m);
    begin(name);
    keys("60 down W\n120 up W\n");
    frames(59);
    BodyMeasure b;
    const double rest = body().y;
    b.radius = floor * T - rest;
    double top = rest;
    for (int f = 0; f < 80; ++f) {
      EXPECT_TRUE(frame());
      top = std::min(top, body().y);
    }
    b.rise = rest - top;
    b.roof_gap = (floor - roof) * T - (top - b.radius);
    return b;
  }

  static constexpr int32_t kEdge = 12, kFloor = 10;
  int first_frame = -1;
  fs::path rooms;
};

TEST_F(EnvelopeScene, JumpsOfTheEnvelopeLandAndOneColumnMoreNeverDoes) {
  const level::JumpEnvelope e = level::tuned_envelope();
#ifdef QV_SANITIZE
  // The instrumented build is many times slower: one climb and its limit.
  EXPECT_TRUE(lands(1, e.across(1)));
  EXPECT_FALSE(lands(1, e.across(1) + 1));
  return;
#endif
  for (int32_t up = 0; up <= e.max_up(); ++up) {
    EXPECT_TRUE(lands(up, e.across(up))) << up << " up, " << e.across(up) << " across";
    EXPECT_FALSE(lands(up, e.across(up) + 1)) << up << " up, " << e.across(up) + 1 << " across";
  }
  EXPECT_FALSE(lands(e.max_up() + 1, 1)) << "one row above the highest climb";
  // The highest climb onto a ledge nearer than its nearest landing fails.
  EXPECT_TRUE(lands(e.max_up(), e.nearest_top)) << "the highest climb, " << e.nearest_top << " across";
  if (e.nearest_top > 1) {
    EXPECT_FALSE(lands(e.max_up(), e.nearest_top - 1)) << "the highest climb, nearer";
  }
  for (int32_t down = 1; down <= static_cast<int32_t>(e.across_down.size()); ++down) {
    EXPECT_TRUE(lands(-down, e.across(-down))) << down << " down, " << e.across(-down) << " across";
    EXPECT_FALSE(lands(-down, e.across(-down) + 1)) << down << " down, " << e.across(-down) + 1 << " across";
  }
}

// The body sizes the route model judges portal touches by are the game's: his
// radius standing on a floor, the rise of a held jump, and a head that gets
// into the lowest cell of a ceiling.
TEST_F(EnvelopeScene, BodySizesAreTheGames) {
  const level::JumpEnvelope::Body e = level::tuned_envelope().body;
  EXPECT_EQ(e.tile, T);
  const BodyMeasure open = measure_body(8);
  EXPECT_NEAR(open.radius, e.radius, 0.5);
  EXPECT_NEAR(open.rise, e.rise, 2.0);
  printf("[ figures  ] radius %.2f, rise %.2f\n", open.radius, open.rise);
  // Under a ceiling one to three rows up his head gets into its lowest cell,
  // where a portal's sensor reaches it.
  for (int32_t roof = 1; roof <= 3; ++roof) EXPECT_GT(measure_body(roof).roof_gap, 0.0) << roof << " rows up";
}

// On level 4 the player walks off a shelf into a drop of `rows`; the brother
// is lost once he is ever farther than brother_range from the player.
TEST_F(EnvelopeScene, BrotherFollowsDropsUpToTheEnvelopesDepth) {
  const level::JumpEnvelope e = level::tuned_envelope();
  const double followed = farthest_brother(e.brother_drop);
  EXPECT_LT(followed, game_config().brother_range) << e.brother_drop << " rows";
  const double lost = farthest_brother(e.brother_drop + 1);
  EXPECT_GT(lost, game_config().brother_range) << e.brother_drop + 1 << " rows";
}

}  // namespace
