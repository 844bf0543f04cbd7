// Broken files and arguments, each met by the whole program: a clear message,
// exit status 1 and nothing else; or, for a faulty room template, one warning
// line and a game that goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quality/child_run.h"

namespace {

using quality::RunResult;
using quality::Sandbox;

// Line and column (from 1) of the first occurrence of `what` in `text`.
std::string position_of(const std::string& text, const std::string& what, size_t offset = 0) {
  const size_t at = text.find(what) + offset;
  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return " at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A fatal end: the report's first line carries exactly the message, then comes
// the call trace; nothing on standard output.
void expect_fatal(const RunResult& r, const std::string& message) {
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string head = "Unhandled exception: " + message + " (";
  EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
  EXPECT_NE(r.err.find("0# "), std::string::npos) << "call trace\n" << r.err;
  EXPECT_EQ(r.out, "");
}

struct FatalCase {
  const char* name;
  std::function<void(const Sandbox&)> spoil;
  std::vector<std::string> arguments;
  std::function<std::string(const Sandbox&)> message;
};

TEST(BadInput, EachFaultEndsTheProgramWithItsMessage) {
  const std::string tuning = quality::tuning_text();
  std::string no_last_key = tuning;  // the last member and the comma before it cut out
  {
    const size_t key = tuning.find("\"speedcontrol_zero\"");
    ASSERT_NE(key, std::string::npos);
    const size_t comma = tuning.rfind(',', key);
    no_last_key.erase(comma, tuning.find_first_of("\n}", key) - comma);
  }
  std::string float_tile = tuning;  // the whole tile size written as a fraction
  const size_t tile_value = tuning.find_first_of("0123456789", tuning.find("\"tile_size\""));
  float_tile.insert(tuning.find_first_not_of("0123456789", tile_value), ".0");
  const std::vector<FatalCase> cases = {
      {"missing tuning record", [](const Sandbox& s) { std::filesystem::remove(s.path("resources/raw/0.json")); },
       {},
       [](const Sandbox& s) {
         return "resource container: raw resource 0 file " + s.path("resources/raw/0.json").string() + " not found";
       }},
      {"tuning record without its last key", [&](const Sandbox& s) { s.write("resources/raw/0.json", no_last_key); },
       {},
       [](const Sandbox&) {
         return std::string("Missing JSON attribute: speedcontrol_zero\n  parsing GameConfig at line 1, column 1");
       }},
      {"tuning record with a fractional tile size",
       [&](const Sandbox& s) { s.write("resources/raw/0.json", float_tile); },
       {},
       [&](const Sandbox&) {
         return "Expected Int but was Float" + position_of(float_tile, "\"tile_size\"", tile_value - float_tile.find("\"tile_size\"")) + "\n  parsing GameConfig#tile_size" +
                position_of(float_tile, "\"tile_size\"");
       }},
      {"tuning record that is not an object", [](const Sandbox& s) { s.write("resources/raw/0.json", "[1]"); },
       {},
       [](const Sandbox&) {
         return std::string("Expected BeginObject but was BeginArray at line 1, column 1\n  parsing GameConfig at line 1, column 1");
       }},
      {"missing picture", [](const Sandbox& s) { std::filesystem::remove(s.path("resources/pictures/12.png")); },
       {},
       [](const Sandbox& s) {
         return "resource container: picture 12 file " + s.path("resources/pictures/12.png").string() + " not found";
       }},
      {"level name with a path", [](const Sandbox&) {}, {"../levels/intro"},
       [](const Sandbox&) {
         return std::string("level name must be a plain file name without a path, got \"../levels/intro\"");
       }},
      {"missing level file", [](const Sandbox&) {}, {"nosuch"},
       [](const Sandbox&) { return std::string("can't read file ./levels/nosuch.json"); }},
      {"template set that can never be chained",
       [](const Sandbox& s) {
         for (const auto& e : std::filesystem::directory_iterator(s.path("levels")))
           if (e.path().filename() != "intro.json" && e.path().filename() != "stairs.json")
             std::filesystem::remove(e.path());
       },
       {},
       [](const Sandbox&) { return std::string("too little [NormalEnter] found for Right"); }},
      {"no templates at all",
       [](const Sandbox& s) {
         for (const auto& e : std::filesystem::directory_iterator(s.path("levels")))
           if (e.path().filename() != "intro.json") std::filesystem::remove(e.path());
       },
       {},
       [](const Sandbox&) { return std::string("no startable templates"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box("bad");
    c.spoil(box);
    expect_fatal(box.run(c.arguments), c.message(box));
  }
}

// Reader faults whose wording is the reader's own: the message names what broke.
TEST(BadInput, MalformedFilesAreNamedInTheReport) {
  {
    Sandbox box("syntax");
    box.write("resources/raw/0.json", "{\"player_walk_force\": 1.0,");
    const RunResult r = box.run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Unhandled exception: ", 0), 0u) << r.err;
    const std::string head = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(head.find(" at line 1, column "), std::string::npos) << head;
    EXPECT_EQ(r.out, "");
  }
  {
    Sandbox box("level");
    box.write("levels/broken.json", "{\"width\": 3, \"height\": 1, \"layers\": [");
    const RunResult r = box.run({"broken"});
    EXPECT_EQ(r.status, 1);
    const std::string head = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(head.rfind("Unhandled exception: ./levels/broken.json", 0), 0u) << head;
  }
}

// A faulty room template is reported on its own line, once per level build,
// and still used: the game runs on and ends normally at the close request.
TEST(BadInput, FaultyTemplateGivesWarningsAndTheGameGoesOn) {
  struct Case {
    const char* from;
    const char* to;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"\"Specials\"", "\"Objects\"", "./levels/stairs.json: wrong layer1 name: Objects"},
      {"\"Background\"", "\"Back\"", "./levels/stairs.json: wrong layer2 name: Back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    Sandbox box("warn");
    box.write("levels/stairs.json", replaced(box.read("levels/stairs.json"), c.from, c.to));
    const RunResult r = box.run({}, 60);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.out.empty());
    size_t lines = 0;
    for (size_t from = 0; from < r.out.size();) {
      const size_t end = r.out.find('\n', from);
      EXPECT_EQ(r.out.substr(from, end - from), c.warning);
      from = end == std::string::npos ? r.out.size() : end + 1;
      ++lines;
    }
    EXPECT_GE(lines, 1u);
  }
}

}  // namespace
