// Collecting templates: the layer check messages, the warning lines, and how
// border markers are read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ecs/error.h"
#include "level/level_generator.h"
#include "level_fixture.h"
#include "support/error_of.h"

using level::LevelGenerator;
using level::TemplateMarker;
using level_test::TempDir;
using namespace level;

namespace {

// Markers of a template drawn as rows, as the collection indexes them.
TemplateInfo indexed(const std::vector<std::string>& rows) {
  // The template is returned by value, so it outlives both the generator and the temporary folder,
  // which go away with this function. at(0) throws if the load stored nothing.
  TempDir dir;
  LevelGenerator g(100, dir.folder());
  g.load_template_file(dir.write("t.json", level_test::map_document(rows)));
  return g.templates.at(0);
}

using Markers = std::vector<TemplateMarker>;

}  // namespace

// Each case breaks a valid 2x2 document, whose data indices run 0 to 3, and expects the message of
// the first check that fails. Names are counted from 1 and data from 0: "layer1 name" means
// layers[0], while "layer1 data" means layers[1].
TEST(TemplateCheck, MessagesInTestOrder) {
  const auto good = level_test::map_document({"S#", "#E"});
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each one edits the
    // document it is handed.
    void (*change)(nlohmann::json&);
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"passes", [](nlohmann::json&) {}, "<no error>"},
      {"one layer", [](nlohmann::json& d) { d["layers"].erase(1); }, "not enough layers"},
      {"first name",
       [](nlohmann::json& d) {
         // Both names are changed, yet only the first is reported, which pins the order of the
         // name checks.
         d["layers"][0]["name"] = "Objects";
         d["layers"][1]["name"] = "x";
       },
       "wrong layer1 name: Objects"},
      {"case matters", [](nlohmann::json& d) { d["layers"][0]["name"] = "specials"; }, "wrong layer1 name: specials"},
      {"second name", [](nlohmann::json& d) { d["layers"][1]["name"] = "Back"; }, "wrong layer2 name: Back"},
      {"name not text", [](nlohmann::json& d) { d["layers"][1]["name"] = 7; }, "wrong layer2 name: 7"},
      {"layer 0 value 33",
       [](nlohmann::json& d) {
         // Both layers are changed here too, and the expected message is the one for layer 0.
         d["layers"][0]["data"][2] = 33;
         d["layers"][1]["data"][0] = 5;
       },
       "wrong layer0 data: 33"},
      {"negative", [](nlohmann::json& d) { d["layers"][0]["data"][0] = -1; }, "wrong layer0 data: -1"},
      {"layer 1 value 32", [](nlohmann::json& d) { d["layers"][1]["data"][3] = 32; }, "wrong layer1 data: 32"},
      {"layer 1 value 65", [](nlohmann::json& d) { d["layers"][1]["data"][3] = 65; }, "wrong layer1 data: 65"},
      {"reader error", [](nlohmann::json& d) { d["layers"][0].erase("name"); }, "missing key \"name\""},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one change from leaking into the next.
    nlohmann::json d = good;
    c.change(d);
    EXPECT_EQ(error_of([&] { LevelGenerator::check_template_layers(d); }), c.expected) << c.what;
  }
}

// A failed layer check costs a file only a warning: it stays in the collection. The skipped name
// is matched by exact case, so intro.json is left out and Intro.json is kept; the hidden file and
// the text file are left out as well.
TEST(TemplateCollection, ListsJsonFilesSkipsIntroAndWarnsButKeepsFaultyFiles) {
  TempDir dir;
  auto bad = level_test::map_document({"S#", "#E"});
  bad["layers"][0]["name"] = "Objects";
  dir.write("faulty.json", bad);
  dir.write("good.json", level_test::map_document({"S#", "#E"}));
  dir.write("intro.json", level_test::map_document({"S#", "#E"}));
  dir.write("Intro.json", level_test::map_document({"S#", "#E"}));
  dir.write(".hidden.json", level_test::map_document({"S#", "#E"}));
  dir.write("notes.txt", "not a level");
  LevelGenerator g(100, dir.folder());
  testing::internal::CaptureStdout();
  g.load_templates();
  // Loading appends to the collection instead of replacing it, so the three accepted files give
  // six entries after two loads.
  g.load_templates();  // warned again on every load
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string line = dir.folder() + "faulty.json: wrong layer1 name: Objects\n";
  EXPECT_EQ(out, line + line);
  std::vector<std::string> paths;
  for (const auto& t : g.templates) paths.push_back(t.path);
  // Sorting frees the comparison from the order in which the files were listed. Capitals sort
  // before small letters, hence Intro.json comes first.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{dir.folder() + "Intro.json", dir.folder() + "Intro.json",
                                             dir.folder() + "faulty.json", dir.folder() + "faulty.json",
                                             dir.folder() + "good.json", dir.folder() + "good.json"}));
}

// A missing folder counts as an empty one, but a file that can't be parsed raises an error, unlike
// a failed layer check. Only the path prefix is compared, leaving the parser's wording free.
TEST(TemplateCollection, MissingFolderGivesNoTemplatesAndBrokenFileIsFatal) {
  LevelGenerator none(100, "/nonexistent/levels/");
  none.load_templates();
  EXPECT_TRUE(none.templates.empty());

  TempDir dir;
  dir.write("broken.json", "{");
  LevelGenerator g(100, dir.folder());
  EXPECT_THAT(error_of([&] { g.load_templates(); }), testing::StartsWith(dir.folder() + "broken.json: "));
}

TEST(TemplateMarkers, SidesCornersAndDroppedTopExit) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    // A marker's number is its column on the top and bottom sides and its row on the left and
    // right. The lists are compared with their order and duplicates.
    Markers top, bottom, left, right;
  };
  // In the drawings S is NormalEnter, E NormalExit, f FailEnter and F FailExit. In the first case
  // the left column reads S, F, E, S: rows 1 and 2 come first, then corner rows 0 and 3. The
  // corner E and F on the right are missing from that side because exits in corners count only for
  // top or bottom. In the one-row case, row 0 is both the upper and the lower corner, so S is
  // listed twice on the left.
  const std::vector<Case> cases = {
      {"sides in row order, then corners",
       {"S..E", "F..f", "E..S", "S..F"},
       {{NormalEnter, 0}},
       {{NormalEnter, 0}, {FailExit, 3}},
       {{FailExit, 1}, {NormalExit, 2}, {NormalEnter, 0}, {NormalEnter, 3}},
       {{FailEnter, 1}, {NormalEnter, 2}}},
      {"top NormalExit dropped, bottom kept", {".E.", "...", ".E."}, {}, {{NormalExit, 1}}, {}, {}},
      {"corner exits only on top or bottom", {"F..", "...", "..E"}, {{FailExit, 0}}, {{NormalExit, 2}}, {}, {}},
      {"entry corners", {"f.S", "...", "S.f"}, {{FailEnter, 0}, {NormalEnter, 2}}, {{NormalEnter, 0}, {FailEnter, 2}},
       {{FailEnter, 0}, {NormalEnter, 2}}, {{NormalEnter, 0}, {FailEnter, 2}}},
      {"interior markers ignored", {"...", ".S.", "..."}, {}, {}, {}, {}},
      {"one row: top and bottom at once", {"SE"}, {{NormalEnter, 0}}, {{NormalEnter, 0}, {NormalExit, 1}},
       {{NormalEnter, 0}, {NormalEnter, 0}}, {}},
      {"one column: both sides", {".", "S", "F", "."}, {}, {}, {{NormalEnter, 1}, {FailExit, 2}},
       {{NormalEnter, 1}, {FailExit, 2}}},
  };
  for (const auto& c : cases) {
    const TemplateInfo t = indexed(c.rows);
    EXPECT_EQ(t.markers[Top], c.top) << c.what;
    EXPECT_EQ(t.markers[Bottom], c.bottom) << c.what;
    EXPECT_EQ(t.markers[Left], c.left) << c.what;
    EXPECT_EQ(t.markers[Right], c.right) << c.what;
  }
}

TEST(TemplateMarkers, ValueAbove32IsKindFourWithAWarning) {
  TempDir dir;
  auto doc = level_test::map_document({"...", "...", "..."});
  // In a map three cells wide, index 1 is the middle of the top row, so the marker touches no
  // other side and is expected as kind 4 at column 1.
  doc["layers"][0]["data"][1] = 33;
  LevelGenerator g(100, dir.folder());
  testing::internal::CaptureStdout();
  // Loading a single file runs the layer check too, and the template is stored despite the
  // warning.
  g.load_template_file(dir.write("k.json", doc));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), dir.folder() + "k.json: wrong layer0 data: 33\n");
  EXPECT_EQ(g.templates.at(0).markers[Top], (Markers{{4, 1}}));
}
