// The level file reader: layer decoding, start and exit cells, and its errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ecs/error.h"
#include "level/json_read.h"
#include "level/level_template.h"
#include "level_fixture.h"
#include "support/error_of.h"

using level::LevelTemplate;
using level_test::TempDir;
using testing::HasSubstr;

namespace {

std::string load_error(const std::string& path) {
  return error_of([&] { LevelTemplate::load(path); });
}

}  // namespace

TEST(TemplateReader, DecodesLayersAndFindsFirstStartAndExit) {
  TempDir dir;
  auto doc = level_test::map_document({"#..S", "S.E.", "...E"});
  doc["layers"][0]["data"][1] = 1;  // a value of 1 is an empty cell, like 0
  doc["layers"][1]["data"] = {0, 33, 64, 0, 0, 0, 0, 0, 0, 0, 0, 40};
  doc["layers"].push_back({{"name", "Extra"}});  // further layers are ignored
  doc["tilesets"] = nlohmann::json::array();
  const auto path = dir.write("room.json", doc.dump() + "\n\t ");  // trailing white space is fine
  const LevelTemplate t = LevelTemplate::load(path);
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.height, 3);
  EXPECT_EQ(t.name, path);
  EXPECT_EQ(t.specials, (std::vector<int32_t>{1, 0, 0, 28, 28, 0, 29, 0, 0, 0, 0, 29}));
  EXPECT_EQ(t.background, (std::vector<int32_t>{0, 1, 32, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
  EXPECT_EQ(std::pair(t.start_x, t.start_y), std::pair(3, 0));  // lowest index wins
  EXPECT_EQ(std::pair(t.exit_x, t.exit_y), std::pair(2, 1));
}

TEST(TemplateReader, MissingStartAndExitAreOriginAndLengthIsNotCompared) {
  TempDir dir;
  auto doc = level_test::map_document({"#.#"});
  doc["width"] = 7;  // data shorter than width x height is read without complaint
  doc["layers"][0]["data"].push_back(41);  // out-of-range values are kept in a whole level
  const LevelTemplate t = LevelTemplate::load(dir.write("a.json", doc));
  EXPECT_EQ(t.specials, (std::vector<int32_t>{1, 0, 1, 40}));
  EXPECT_EQ(std::pair(t.start_x, t.start_y), std::pair(0, 0));
  EXPECT_EQ(std::pair(t.exit_x, t.exit_y), std::pair(0, 0));
}

TEST(TemplateReader, FaultsRaiseErrorsNamingTheFile) {
  TempDir dir;
  const auto good = level_test::map_document({"S.E"});
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  auto with = [&](auto change) {
    nlohmann::json d = good;
    change(d);
    return d.dump();
  };
  const std::vector<Case> cases = {
      {"second document", good.dump() + " {}", "malformed JSON"},
      {"not json", "{\"width\": ", "malformed JSON"},
      {"top level array", "[]", "expected an object"},
      {"no layers", with([](auto& d) { d.erase("layers"); }), "missing key \"layers\""},
      {"one layer", with([](auto& d) { d["layers"].erase(1); }), "index 1 beyond the end"},
      {"layers not array", with([](auto& d) { d["layers"] = 3; }), "expected an array"},
      {"fraction", with([](auto& d) { d["layers"][0]["data"][0] = 1.5; }), "expected an integer, got 1.5"},
      {"beyond 32 bits", with([](auto& d) { d["height"] = 4294967296LL; }), "integer outside 32 bits: 4294967296"},
      // The layers are read before the size: a faulty layer is reported first.
      {"layer before size", with([](auto& d) {
         d.erase("width");
         d["layers"][1].erase("data");
       }),
       "missing key \"data\""},
      {"no width", with([](auto& d) { d.erase("width"); }), "missing key \"width\""},
      {"zero width with start", with([](auto& d) { d["width"] = 0; }), "width must be above 0"},
  };
  for (const auto& c : cases) {
    const auto path = dir.write("bad.json", c.text);
    const std::string message = load_error(path);
    EXPECT_THAT(message, HasSubstr(c.expected)) << c.what;
    EXPECT_THAT(message, testing::StartsWith(path + ": ")) << c.what;
  }
  EXPECT_EQ(load_error(dir.folder() + "missing.json"),
            "can't read file " + dir.folder() + "missing.json: No such file or directory");
}

TEST(TemplateReader, WidthZeroWithoutStartOrExitIsAccepted) {
  TempDir dir;
  auto doc = level_test::map_document({"#.#"});
  doc["width"] = 0;
  EXPECT_EQ(LevelTemplate::load(dir.write("z.json", doc)).width, 0);
}

TEST(TemplateReader, EachReadSeesTheFileAsItIsNow) {
  // A changed file, one changed back, or one broken in between is read for
  // what it holds, and the same text under another name for its own path.
  TempDir dir;
  const std::string first = level_test::map_document({"S.E"}).dump();
  const std::string second = level_test::map_document({"E.S"}).dump();
  ASSERT_EQ(first.size(), second.size());
  const auto path = dir.write("room.json", first);
  const auto other = dir.write("other.json", first);
  EXPECT_EQ(LevelTemplate::load(path).start_x, 0);
  EXPECT_EQ(LevelTemplate::load(other).name, other) << "the same text under another name";
  dir.write("room.json", second);
  EXPECT_EQ(LevelTemplate::load(path).start_x, 2);
  dir.write("room.json", first.substr(0, first.size() - 1));
  EXPECT_THAT(load_error(path), HasSubstr(path));
  dir.write("room.json", first);
  EXPECT_EQ(LevelTemplate::load(path).start_x, 0);
}

// The limit counts the bytes read: a file that claims no size (as the kernel's
// files do) is read whole, and refused once it passes the limit.
TEST(TemplateReader, ByteLimitCountsTheBytesRead) {
  const std::string status = level::read_text_file("/proc/self/status");
  EXPECT_THAT(status, HasSubstr("Name:"));
  ASSERT_GT(status.size(), 100u);
  try {
    level::read_text_file("/proc/self/status", 100);
    ADD_FAILURE() << "read past the limit";
  } catch (const ECS::Error& e) {
    EXPECT_STREQ(e.what(), "file /proc/self/status has more than the 100 bytes a level file may have");
  }
}
