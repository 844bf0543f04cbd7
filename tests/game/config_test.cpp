/*
 * Checks how JSON text becomes a GameConfig: which documents are accepted, the exact message and
 * position for those refused, the range of each value, and the colour texts. Most tests build
 * their input with doc(), which puts the members under test on the first lines and fills in the
 * rest from defaults(), so a single bad value fails at a line and column known beforehand.
 * error_of() turns the thrown error into text to compare. The last test works on the global record
 * and clears it before and after, so no other test depends on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "ecs/error.h"
#include "game/config.h"
#include "ecs/error.h"
#include "support/error_of.h"

namespace {

// A complete record; every key gets a plain valid value.
const std::vector<std::pair<std::string, std::string>>& defaults() {
  static const std::vector<std::pair<std::string, std::string>> d = [] {
    std::vector<std::pair<std::string, std::string>> v;
#define QV_TEST_DEFAULT(name, type, kind)                               \
  if (std::string(#kind) == "F") v.push_back({#name, "0.5"});           \
  if (std::string(#kind) == "I") v.push_back({#name, "7"});             \
  if (std::string(#kind) == "S") v.push_back({#name, "\"0xFF0000FF\""});
    QV_GAME_CONFIG_FIELDS(QV_TEST_DEFAULT)
#undef QV_TEST_DEFAULT
    return v;
  }();
  return d;
}

// One member per line: the members of `first` come first (from line 2 on,
// column 3), then the defaults that are neither given nor dropped.
std::string doc(const std::vector<std::pair<std::string, std::string>>& first, const std::set<std::string>& drop = {}) {
  std::vector<std::string> lines;
  std::set<std::string> given;
  for (const auto& [k, v] : first) {
    // Each pair gets its own line even when its key repeats, which lets a test give a key twice;
    // the set of given keys only holds back the default.
    lines.push_back("\"" + k + "\": " + v);
    given.insert(k);
  }
  for (const auto& [k, v] : defaults())
    if (!given.count(k) && !drop.count(k)) lines.push_back("\"" + k + "\": " + v);
  std::string out = "{\n";
  // JSON allows no comma after the last member, so the final line gets only a line break.
  for (size_t i = 0; i < lines.size(); ++i) out += "  " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  return out + "}";
}

// Drops the parsed record and keeps only the message; accepted text gives "<no error>".
std::string read_error(const std::string& text) {
  return error_of([&] { GameConfig::from_json_text(text); });
}

}  // namespace

TEST(GameConfig, HasFortyFourValuesInTableOrder) {
  EXPECT_EQ(game_config_field_count(), 44);
  // The two keys are given in the reverse of their table order, so this also shows that members
  // are matched by name and not by position.
  const GameConfig c = GameConfig::from_json_text(doc({{"speedcontrol_zero", "3"}, {"player_walk_force", "-2.5e1"}}));
  EXPECT_DOUBLE_EQ(c.player_walk_force, -25.0);
  EXPECT_DOUBLE_EQ(c.speedcontrol_zero, 3.0);
  EXPECT_EQ(c.tile_size, 7);
  EXPECT_EQ(c.damage_show_color_s, "0xFF0000FF");
  EXPECT_EQ(c.damage_show_color, 0u) << "absent optional colour stays zero";
}

TEST(GameConfig, AcceptedDocuments) {
  // Integer for a Float64 key, null colour, nested extra value, repeated key,
  // escapes and a number colour.
  GameConfig c = GameConfig::from_json_text(doc({{"gravity", "10"},
                                                 {"damage_show_color", "null"},
                                                 {"extra", "{\"a\": [1, {\"b\": []}, \"x\"], \"c\": null}"},
                                                 {"tile_size", "32"},
                                                 {"Tile_size", "\"case matters\""},
                                                 {"damage_show_color_s", "\"\\u0030x10\""}}) +
                                             "\n");
  EXPECT_DOUBLE_EQ(c.gravity, 10.0);
  // Tile_size counts as an unknown key and is skipped. Were case ignored, its string value would
  // be refused where an integer is expected.
  EXPECT_EQ(c.tile_size, 32);
  EXPECT_EQ(c.damage_show_color_s, "0x10");
  // from_json_text keeps the colour text as it is and does not turn it into the number;
  // read_tuning_record does that.
  EXPECT_EQ(c.damage_show_color, 0u);

  c = GameConfig::from_json_text(doc({{"damage_show_color", "4294967295"}, {"rope_piece", "1"}, {"rope_piece", "9"}}));
  EXPECT_EQ(c.damage_show_color, 4294967295u);
  EXPECT_EQ(c.rope_piece, 9) << "the last of a repeated key wins";
}

TEST(GameConfig, RejectedDocumentsAndTheirMessages) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[]", "Expected BeginObject but was BeginArray at line 1, column 1\n  parsing GameConfig at line 1, column 1"},
      {"", "Expected BeginObject but was EOF at line 1, column 1\n  parsing GameConfig at line 1, column 1"},
      {"\n  {\n @", "Unexpected char '@' at line 3, column 2\n  parsing GameConfig at line 2, column 3"},
      {"{1: 2}", "Expected String but was Int at line 1, column 2"},
      {doc({{"tile_size", "32.0"}}),
       "Expected Int but was Float at line 2, column 16\n  parsing GameConfig#tile_size at line 2, column 3"},
      {doc({{"tile_size", "3000000000"}}),
       "Can't read Int32 at line 2, column 16\n  parsing GameConfig#tile_size at line 2, column 3"},
      {doc({{"tile_size", "99999999999999999999"}}),
       "Invalid Int64: 99999999999999999999 at line 2, column 16\n  parsing GameConfig#tile_size at line 2, column 3"},
      {doc({{"tile_size", "0"}}),
       "tile_size must be from 1 to 1024 but was 0 at line 2, column 16\n  parsing GameConfig#tile_size at line 2, column 3"},
      {doc({{"tile_size", "-64"}}),
       "tile_size must be from 1 to 1024 but was -64 at line 2, column 16\n  parsing GameConfig#tile_size at line 2, column 3"},
      {doc({{"gravity", "\"9.8\""}}),
       "expecting int or float but was String at line 2, column 14\n  parsing GameConfig#gravity at line 2, column 3"},
      {doc({{"gravity", "1e999"}}),
       "Invalid Float64: 1e999 at line 2, column 14\n  parsing GameConfig#gravity at line 2, column 3"},
      {doc({{"damage_show_color", "-1"}}),
       "Can't read UInt32 at line 2, column 24\n  parsing GameConfig#damage_show_color at line 2, column 3"},
      {doc({{"damage_show_color", "true"}}),
       "Expected Int but was Bool at line 2, column 24\n  parsing GameConfig#damage_show_color at line 2, column 3"},
      {doc({{"damage_show_color_s", "255"}}),
       "Expected String but was Int at line 2, column 26\n  parsing GameConfig#damage_show_color_s at line 2, column 3"},
      {doc({}, {"player_walk_force", "speedcontrol_zero"}),
       "Missing JSON attribute: player_walk_force\n  parsing GameConfig at line 1, column 1"},
      {doc({}, {"after_teleport_delay"}),
       "Missing JSON attribute: after_teleport_delay\n  parsing GameConfig at line 1, column 1"},
      // Columns count characters, not bytes.
      {doc({{"note", "\"Привет\", \"rope_piece\": 1.5"}}),
       "Expected Int but was Float at line 2, column 35\n  parsing GameConfig#rope_piece at line 2, column 21"},
      // Syntax errors carry the reader's position only, also inside skipped values.
      {doc({{"extra", "[1, 2,, 3]"}}), "Unexpected char ',' at line 2, column 18"},
      {doc({{"gravity", "tru"}}), "Unexpected char ',' at line 2, column 17"},
      {doc({{"gravity", "1.5 \"tile_size\": 4"}}), "Expected ',' or '}' but found char '\"' at line 2, column 18"},
      {doc({{"extra", "[1, 2]"}}) + " x", "Unexpected char 'x' after the document at line 46, column 3"},
      {"{\"gravity\": 1", "Unexpected end of input at line 1, column 14"},
      {"{\"gravity\": \"abc", "Unterminated string at line 1, column 17"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

// Values that would crash, divide by zero or be refused deep inside the engine
// later are refused here, naming the key and its range; the last value given counts.
TEST(GameConfig, OutOfRangeValuesAreRefusedByKey) {
  struct Case {
    const char* key;
    const char* value;
    const char* range;
    const char* shown;  // the value as the message prints it
  };
  // The message prints the number as parsed and not as written, hence the separate column: 1e7 is
  // shown as 10000000 and 1e300 as 1e+300.
  const std::vector<Case> cases = {
      {"camera", "0", "0.01 to 100", "0"},
      {"camera", "-1", "0.01 to 100", "-1"},
      {"camera", "1e300", "0.01 to 100", "1e+300"},
      {"player_weight", "0", "0.001 to 1000000", "0"},
      {"loot_weight", "-1", "0.001 to 1000000", "-1"},
      {"enemy_weight", "1e-300", "0.001 to 1000000", "1e-300"},
      {"floor_friction", "-1", "0 to 1000000", "-1"},
      {"player_friction", "-0.5", "0 to 1000000", "-0.5"},
      {"floor_elastic", "1e300", "0 to 1", "1e+300"},
      {"player_elastic", "-1", "0 to 1", "-1"},
      {"gravity", "1e7", "-1000000 to 1000000", "10000000"},
      {"air_friction", "-3e6", "-1000000 to 1000000", "-3000000"},
      {"platform_speed_x", "1e300", "-3000 to 3000", "1e+300"},
      {"platform_speed_y", "-1e4", "-3000 to 3000", "-10000"},
      {"teleport_speed", "-1", "0 to 1000000", "-1"},
      {"player_walk_force", "-1e300", "-1000000000 to 1000000000", "-1e+300"},
      {"player_jump_force", "1e10", "-1000000000 to 1000000000", "10000000000"},
      {"tile_size", "2147483647", "1 to 1024", "2147483647"},
      {"rope_piece", "-1", "0 to 1000000", "-1"},
      {"rope_piece", "2000000000", "0 to 1000000", "2000000000"},
  };
  for (const auto& c : cases) {
    const std::string key = c.key;
    // Two spaces, two quotes, a colon and a space stand before the value, which starts one column
    // later: camera has 6 letters, so its value is at column 13.
    const size_t column = key.size() + 7;  // after `  "key": `
    EXPECT_EQ(read_error(doc({{key, c.value}})), key + " must be from " + c.range + " but was " + c.shown +
                                                     " at line 2, column " + std::to_string(column) +
                                                     "\n  parsing GameConfig#" + key + " at line 2, column 3")
        << key << " " << c.value;
  }
  const GameConfig c = GameConfig::from_json_text(doc({{"camera", "0"}, {"camera", "2"}}));
  EXPECT_EQ(c.camera, 2.0);
  EXPECT_EQ(read_error(doc({{"camera", "2"}, {"camera", "0"}})),
            "camera must be from 0.01 to 100 but was 0 at line 3, column 13\n  parsing GameConfig#camera at line 3, "
            "column 3");
}

// Numbers read the same whatever the C locale says about the decimal point.
TEST(GameConfig, NumbersDoNotDependOnTheLocale) {
  // setlocale returns null and changes nothing when the locale is not installed; systems spell the
  // name in either of these two ways.
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (!german) german = std::setlocale(LC_ALL, "de_DE.utf8");
  if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps --tests generates it)";
  // Proves that the comma locale is really in force; without it the checks below would pass and
  // show nothing.
  ASSERT_EQ(std::strtod("0,5", nullptr), 0.5) << "the locale reads a comma as the decimal point";
  GameConfig c;
  // The error is caught as text so that the C locale is restored before any check. The setting
  // holds for the whole process and would otherwise reach later tests.
  const std::string error = error_of([&] {
    c = GameConfig::from_json_text(
        doc({{"gravity", "0.25"}, {"camera", "1.5e0"}, {"ghost_chance", "-2.5E-1"}, {"ghost_range", "1e-400"}}));
  });
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(error, "<no error>");
  // Exact comparison is fine here, since 0.25, 1.5 and -0.25 have exact binary forms.
  EXPECT_EQ(c.gravity, 0.25);
  EXPECT_EQ(c.camera, 1.5);
  EXPECT_EQ(c.ghost_chance, -0.25);
  EXPECT_EQ(c.ghost_range, 0.0) << "too close to zero reads as zero";
}

// Reads the record from the source tree, so an edit to the tuning file can fail this test. A file
// that cannot be opened gives empty text, which the parser refuses.
TEST(GameConfig, OurTuningRecordIsComplete) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/tuning.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const GameConfig c = GameConfig::from_json_text(ss.str());
  EXPECT_EQ(c.tile_size, 64);
  EXPECT_GT(c.gravity, 0.0);
  // Parsed separately because from_json_text accepts any string as the colour text.
  EXPECT_NO_THROW(parse_uint32_text(c.damage_show_color_s));
}

TEST(GameConfig, ColourTexts) {
  // Blanks around the number, a plus sign and the prefixes 0x, 0b and 0o are allowed. A leading
  // zero alone does not mean octal: 010 is ten.
  const std::vector<std::pair<std::string, uint32_t>> good = {
      {" \t0x10\n ", 16},     {"255", 255},          {"0b101", 5},   {"0xFF4040FF", 0xFF4040FFu},
      {"0xff4040ff", 0xFF4040FFu}, {"+7", 7},        {"0o17", 15},   {"010", 10},
      {"4294967295", 4294967295u}, {"0", 0},          {"\v\f\r1\r", 1},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(parse_uint32_text(text), value) << text;

  // The prefix must be lower case and have digits after it, and 4294967296 is one more than 32
  // bits can hold. The message repeats the text unchanged, blanks included.
  for (const std::string text : {"0x", "-1", "12a", "4294967296", "", "  ", "1_000", "0x1FFFFFFFF", "+", "+-1", "0b102",
                                 "0o8", "0X10", "1 2"}) {
    EXPECT_EQ(error_of([&] { parse_uint32_text(text); }), "Invalid UInt32: " + text) << text;
  }
}

// The colour text's message is fixed and has no position: the key and where it
// stands go into the error's context, for the line before the report.
TEST(GameConfig, ColourTextFaultNamesItsKeyInTheContext) {
  for (const std::string text : {"-5", "4294967296"}) {
    try {
      read_tuning_record(doc({{"player_speed", "1"}, {"damage_show_color_s", "\"" + text + "\""}}));
      ADD_FAILURE() << "accepted " << text;
    } catch (const ECS::Error& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid UInt32: " + text);
      EXPECT_EQ(e.context(), "key damage_show_color_s at line 3, column 3");
    }
  }
  // The number is filled in from the text, with the blanks around it ignored.
  const GameConfig c = read_tuning_record(doc({{"damage_show_color_s", "\" 0x10 \""}}));
  EXPECT_EQ(c.damage_show_color, 16u);
}

TEST(GameConfig, GlobalRecordMustBeLoadedFirst) {
  // The record is shared by the whole program, so it is cleared first in case an earlier test left
  // one.
  clear_game_config();
  EXPECT_EQ(error_of([&] { game_config(); }), "Nil assertion failed");
  GameConfig c;
  c.tile_size = 48;
  set_game_config(c);
  EXPECT_EQ(game_config().tile_size, 48);
  clear_game_config();
}
