// The level made ahead in the background: a build that takes it ends exactly as
// the build that generates inline, and anything that would change the
// generation makes the build generate inline.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/random.h"
#include "level/level_ahead.h"
#include "level/level_build.h"
#include "level_fixture.h"
#include "level_world.h"
#include "qv/headless.h"
#include "support/error_of.h"

using namespace level;
using level_test::TempDir;

namespace {

const std::string kLevels = std::string(QV_SOURCE_DIR) + "/levels/";

// What a build leaves behind: the level's entities (components, drawn
// positions and tiles, in pool order), the generator state and the generation's figures.
struct Built {
  std::string entities;
  rng::State after;
  int32_t generations = 0, rooms = 0, routes = 0;
  bool prepared = false;
  friend bool operator==(const Built& a, const Built& b) {
    return a.entities == b.entities && a.after == b.after && a.generations == b.generations &&
           a.rooms == b.rooms && a.routes == b.routes;
  }
};

std::ostream& operator<<(std::ostream& os, const Built& b) {
  return os << "{" << b.entities.size() << " bytes of entities, state " << b.after.state << ", " << b.generations
            << " generations, prepared " << b.prepared << "}";
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

class LevelAhead : public LevelWorld {
 protected:
  LevelAhead() {
    qv::headless::reset();
    EngineInit("resources");
  }
  ~LevelAhead() override { cancel_level_ahead(); }

  Built build(const std::string& folder, int32_t max_generations = kMaxGenerations) {
    load_level_from(world, folder, {}, max_generations);
    Built b;
    for (const Entity e : with<PartOfLevel>()) {
      b.entities += kinds(e);
      if (const auto p = e.get_if<RenderPosition>()) b.entities += std::to_string(p->x) + "," + std::to_string(p->y);
      if (const auto t = e.get_if<RenderTile>()) b.entities += "/" + std::to_string(t->tileset) + ":" + std::to_string(t->frame);
      b.entities += ";";
    }
    b.after = rng::saved_state();
    const GeneratedBuild& last = last_generated_build();
    b.generations = last.stats.generations;
    b.rooms = last.stats.rooms;
    b.routes = last.stats.routes;
    b.prepared = last.prepared;
    return b;
  }

  // A first build from the seed at level `first`, then a second at `second`:
  // with the job's maps when `ahead`, else cold.
  Built second_build(uint64_t seed, int32_t first, int32_t second, bool ahead, const std::string& folder = kLevels) {
    set_level(first);
    rng::seed(seed, 7);
    build(folder);
    if (ahead)
      wait_level_ahead();
    else
      cancel_level_ahead();
    set_level(second);
    return build(folder);
  }
};

TEST_F(LevelAhead, APreparedMapBuildsWhatTheInlineGenerationBuilds) {
  for (const uint64_t seed : {11u, 12u})
    for (int32_t level = 1; level <= kLastLevel; ++level)
      for (const int32_t second : {level, level + 1}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", level " + std::to_string(level) + " then " +
                     std::to_string(second));
        const Built cold = second_build(seed, level, second, false);
        const Built ahead = second_build(seed, level, second, true);
        EXPECT_FALSE(cold.prepared);
        // Nothing is made ahead past the last level.
        EXPECT_EQ(ahead.prepared, second <= kLastLevel);
        EXPECT_EQ(ahead, cold);
      }
}

TEST_F(LevelAhead, AnEditedTemplateIsReadAgainWithItsWarnings) {
  TempDir dir;
  for (const auto& f : std::filesystem::directory_iterator(kLevels))
    if (f.path().extension() == ".json") std::filesystem::copy_file(f.path(), dir.folder() + f.path().filename().string());
  const auto edit = [&](const std::string& name) {
    std::ifstream in(dir.folder() + name);
    nlohmann::json doc = nlohmann::json::parse(in);
    in.close();
    doc["layers"][1]["name"] = "Backdrop";
    for (auto& v : doc["layers"][1]["data"]) v = 33;
    dir.write(name, doc);
  };
  edit("cellar.json");  // warns at every build
  const std::string warned = dir.folder() + "cellar.json: wrong layer2 name: Backdrop";

  testing::internal::CaptureStdout();
  const Built before = second_build(5, 2, 2, true, dir.folder());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(before.prepared);
  // The taken map does not spare the second build its reading: two warnings.
  EXPECT_EQ(count_of(out, warned), 2) << out;

  // The first build again, then an edit while its job is ready.
  set_level(2);
  rng::seed(5, 7);
  build(dir.folder());
  wait_level_ahead();
  const rng::State built = rng::saved_state();
  edit("fork.json");
  testing::internal::CaptureStdout();
  const Built edited = build(dir.folder());
  out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(edited.prepared);
  EXPECT_NE(out.find(dir.folder() + "fork.json: wrong layer2 name: Backdrop"), std::string::npos) << out;
  EXPECT_NE(edited, before) << "the edit shows in the level";
  rng::restore_state(built);
  cancel_level_ahead();
  EXPECT_EQ(edited, build(dir.folder()));
}

TEST_F(LevelAhead, ADrawBetweenBuildsMakesTheBuildGenerateInline) {
  set_level(3);
  rng::seed(21, 7);
  build(kLevels);
  wait_level_ahead();
  (void)rng::rand(6);  // a skull's draw
  const rng::State drawn = rng::saved_state();
  const Built after_draw = build(kLevels);
  EXPECT_FALSE(after_draw.prepared);

  rng::restore_state(drawn);
  cancel_level_ahead();
  EXPECT_EQ(after_draw, build(kLevels));
}

TEST_F(LevelAhead, CancellingEndsAGenerationThatWouldRunOnAndJoinsIt) {
  // A corridor 30 cells wide: no chain ever gets deep enough to be accepted,
  // so without the cancel flag the job would run for some two billion generations.
  std::vector<std::string> rows(4, std::string(30, '.'));
  rows[1][0] = 'S';
  rows[1][29] = 'E';
  rows[3] = std::string(30, '#');
  TempDir dir;
  dir.write("a.json", level_test::map_document(rows));
  dir.write("b.json", level_test::map_document(rows));
  LevelGenerator g = load_checked_templates(dir.folder());
  TemplateCopies copies = load_template_copies(g);
  const rng::State from = rng::saved_state();
  const LevelGenerator fresh = g;
  const TemplateCopies fresh_copies = copies;
  start_level_ahead(dir.folder(), g.templates, copies, from, INT32_MAX, {{1, -1}});
  EXPECT_TRUE(level_ahead_started());
  // Time for the job to be well into its generations (it is cancelled between them).
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  cancel_level_ahead();
  EXPECT_FALSE(level_ahead_started());
  // Nothing is kept of a cancelled job.
  EXPECT_FALSE(take_level_ahead(fresh, fresh_copies, from, INT32_MAX, 1, -1));

  // A job that finds no acceptable level leaves the fault to the build's own generation.
  start_level_ahead(dir.folder(), g.templates, copies, from, 3, {{1, -1}});
  wait_level_ahead();
  EXPECT_FALSE(take_level_ahead(fresh, fresh_copies, from, 3, 1, -1));
  set_level(1);
  rng::restore_state(from);
  EXPECT_EQ(error_of([&] { build(dir.folder(), 3); }),
            "no acceptable level from the templates in " + dir.folder() + " after 3 generations");
}

TEST_F(LevelAhead, EachInputOfTheGenerationMustMatch) {
  const LevelGenerator g = load_checked_templates(kLevels);
  const TemplateCopies copies = load_template_copies(g);
  rng::seed(3, 7);
  const rng::State from = rng::saved_state();
  rng::State drawn = from;
  ++drawn.state;
  LevelGenerator elsewhere = g;
  elsewhere.folder = "./levels/";
  TemplateCopies other_copies = copies;
  other_copies.back().first.background.front() += 1;
  struct Case {
    const char* what;
    const LevelGenerator& fresh;
    const TemplateCopies& copies;
    rng::State state;
    int32_t max_generations, level, tileset;
    bool taken;
  };
  // Levels 3 and 4 share a tileset: only the number tells them apart.
  const Case cases[] = {
      {"all equal", g, copies, from, 900, 3, 7, true},
      {"state", g, copies, drawn, 900, 3, 7, false},
      {"cap", g, copies, from, 901, 3, 7, false},
      {"level", g, copies, from, 900, 4, 7, false},
      {"tileset", g, copies, from, 900, 3, 8, false},
      {"folder", elsewhere, copies, from, 900, 3, 7, false},
      {"a template's cells", g, other_copies, from, 900, 3, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_level_ahead(kLevels, g.templates, copies, from, 900, {{3, 7}});
    const std::optional<PreparedMap> taken =
        take_level_ahead(c.fresh, c.copies, c.state, c.max_generations, c.level, c.tileset);
    EXPECT_EQ(taken.has_value(), c.taken);
    EXPECT_FALSE(level_ahead_started());
  }
}
