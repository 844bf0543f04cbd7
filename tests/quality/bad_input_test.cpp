// Broken files and arguments, each met by the whole program: a clear message,
// exit status 1 and nothing else; or, for a faulty room template, one warning
// line and a game that goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // line_start ends up just after the last newline before the position, so the column is counted
  // within its own line.
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return " at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

// Changes the first occurrence only. If `from` is missing, the test is marked as failed and the
// text comes back unchanged, so a tuning or level file that was reworded shows up here and not as
// a puzzling mismatch later.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A fatal end: the report's first line carries exactly the message (after the
// line that says where, if given), then comes the call trace; nothing on standard output.
void expect_fatal(const RunResult& r, const std::string& message, const std::string& where = "") {
  EXPECT_EQ(r.status, 1) << r.err;
  // The " (" at the end closes the message: a report that goes on with further words fails, which
  // a plain prefix check would let through.
  const std::string head = (where.empty() ? "" : where + "\n") + "Unhandled exception: " + message + " (";
  EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
  // "0# " is how the first entry of the call trace begins.
  EXPECT_NE(r.err.find("0# "), std::string::npos) << "call trace\n" << r.err;
  EXPECT_EQ(r.out, "");
}

// One way to break the program's files or arguments, with the report it must give. The cases fill
// the fields by position, so a new field belongs at the end and needs a default.
struct FatalCase {
  const char* name;
  // Runs on a fresh sandbox before the program starts.
  std::function<void(const Sandbox&)> spoil;
  std::vector<std::string> arguments;
  // A function rather than a string, because many messages contain paths that are known only once
  // the sandbox exists.
  std::function<std::string(const Sandbox&)> message;
  // Left null when no line is expected before the report.
  std::function<std::string(const Sandbox&)> where = nullptr;
};

// The line printed ahead of the report when the tuning record is at fault. The reader's own
// messages give just a line and column, so this is what names the file.
std::string tuning_where(const Sandbox& s) {
  return "in the tuning record, raw resource 0 (" + s.path("resources/raw/0.json").string() + "):";
}

TEST(BadInput, EachFaultEndsTheProgramWithItsMessage) {
  const std::string tuning = quality::tuning_text();
  std::string no_last_key = tuning;  // the last member and the comma before it cut out
  {
    const size_t key = tuning.find("\"speedcontrol_zero\"");
    ASSERT_NE(key, std::string::npos);
    // The cut starts at the comma before the key and runs to the end of the key's line or the
    // closing brace. Leaving the comma would make the JSON itself malformed, and the case would
    // then test syntax instead of a missing key.
    const size_t comma = tuning.rfind(',', key);
    no_last_key.erase(comma, tuning.find_first_of("\n}", key) - comma);
  }
  std::string float_tile = tuning;  // the whole tile size written as a fraction
  const size_t tile_value = tuning.find_first_of("0123456789", tuning.find("\"tile_size\""));
  // Goes in right after the last digit, so 64 would become 64.0: the same number, but no longer an
  // integer to the reader. Text before this point keeps its offsets, so tile_value is valid in
  // float_tile too.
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
         // The fault belongs to the object as a whole, so the position is that of its opening
         // brace.
         return std::string("Missing JSON attribute: speedcontrol_zero\n  parsing GameConfig at line 1, column 1");
       },
       tuning_where},
      {"tuning record with a fractional tile size",
       [&](const Sandbox& s) { s.write("resources/raw/0.json", float_tile); },
       {},
       [&](const Sandbox&) {
         // Two positions are expected: first the value's, found by adding the distance from key to
         // value, then the key's own in the line that gives the path.
         return "Expected Int but was Float" + position_of(float_tile, "\"tile_size\"", tile_value - float_tile.find("\"tile_size\"")) + "\n  parsing GameConfig#tile_size" +
                position_of(float_tile, "\"tile_size\"");
       },
       tuning_where},
      {"tuning record that is not an object", [](const Sandbox& s) { s.write("resources/raw/0.json", "[1]"); },
       {},
       [](const Sandbox&) {
         return std::string("Expected BeginObject but was BeginArray at line 1, column 1\n  parsing GameConfig at line 1, column 1");
       },
       tuning_where},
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
       [](const Sandbox&) { return std::string("can't read file ./levels/nosuch.json: No such file or directory"); }},
      {"template set that can never be chained",
       [](const Sandbox& s) {
         // Leaves stairs.json as the one room template, so a route has a template to start with
         // but can't be continued.
         for (const auto& e : std::filesystem::directory_iterator(s.path("levels")))
           if (e.path().filename() != "intro.json" && e.path().filename() != "stairs.json")
             std::filesystem::remove(e.path());
       },
       {},
       [](const Sandbox&) { return std::string("too little [NormalEnter] found for Right"); }},
      {"no templates at all",
       [](const Sandbox& s) {
         // intro.json stays, yet the expected message is still that there are no startable
         // templates: the intro doesn't count as one.
         for (const auto& e : std::filesystem::directory_iterator(s.path("levels")))
           if (e.path().filename() != "intro.json") std::filesystem::remove(e.path());
       },
       {},
       [](const Sandbox&) { return std::string("no startable templates"); },
       [](const Sandbox& s) {
         return "level folder " + (s.dir() / "levels").string() +
                " holds no room template a route can start in (working folder " + s.dir().string() +
                "; the game must be started from its own folder, as ./play does)";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sandbox for each case, so that the damage done by one can't reach the next.
    Sandbox box("bad");
    c.spoil(box);
    // The messages are built from the same sandbox the program ran in, since its paths appear in
    // them.
    expect_fatal(box.run(c.arguments), c.message(box), c.where ? c.where(box) : "");
  }
}

// A level file of the given size: layer 0 (Specials) and layer 1 (Background)
// with the given file values, empty where none is given.
std::string level_json(int width, int height, const std::vector<std::pair<int, long long>>& specials,
                       const std::vector<std::pair<int, long long>>& background, int specials_length = -1,
                       int background_length = -1) {
  // Writes one layer's values as a JSON array, row by row, with 0 wherever the set names no value.
  // In a map 4 wide, index 5 is cell (1, 1).
  const auto data = [&](const std::vector<std::pair<int, long long>>& set, int length) {
    // A negative length stands for width x height. A length given outright lets a layer disagree
    // with the map, and it is also needed when the height is negative, where the product would be
    // no usable size.
    std::vector<long long> v(static_cast<size_t>(length < 0 ? width * height : length), 0);
    // at() throws when a test names an index outside the layer, instead of writing past its end.
    for (const auto& [i, value] : set) v.at(static_cast<size_t>(i)) = value;
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(v[i]);
    }
    return out + "]";
  };
  return "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
         ", \"layers\": [{\"name\": \"Specials\", \"data\": " + data(specials, specials_length) +
         "}, {\"name\": \"Background\", \"data\": " + data(background, background_length) + "}]}";
}

std::string absolute(const Sandbox& s, const std::string& relative) {
  // Normalising a path that ends in "." leaves a slash at the end: "/a/box/." becomes "/a/box/",
  // and the loop below makes it "/a/box". A lone "/" is kept.
  std::string p = std::filesystem::absolute(s.path(relative)).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Empties the level folder of everything but the intro, so that a template written afterwards is
// the one the game has to use.
void remove_templates(const Sandbox& s) {
  for (const auto& e : std::filesystem::directory_iterator(s.path("levels")))
    if (e.path().filename() != "intro.json") std::filesystem::remove(e.path());
}

void make_fifo(const Sandbox& s, const std::string& relative) {
  // mkfifo fails if the name is taken, so a file already there has to go first. Removing a name
  // that doesn't exist does no harm.
  std::filesystem::remove(s.path(relative));
  // Opening a FIFO for reading normally blocks until somebody writes to it. A program that opens
  // before it looks at the file type would therefore hang here.
  ASSERT_EQ(mkfifo(s.path(relative).c_str(), 0644), 0) << relative;
}

void link_to(const Sandbox& s, const std::filesystem::path& target, const std::string& relative) {
  // create_symlink doesn't replace an existing file, so the old one is removed first.
  std::filesystem::remove(s.path(relative));
  std::filesystem::create_symlink(target, s.path(relative));
}

// Made larger without writing (and without using the disk): the rest reads as zeros.
void pad(const Sandbox& s, const std::string& relative, uintmax_t bytes) {
  // The file must already exist; resize_file doesn't create one.
  std::filesystem::resize_file(s.path(relative), bytes);
}

// Far below what reading any of the huge files below would take.
constexpr long kMostMemoryKb = 512 << 10;

// Faults met late, or named vaguely, or never: each now ends the program early
// with exit status 1 and a first line that names the file, setting or key and the
// cause; where the message's wording is fixed, a line before the report says
// where the fault lies. Nothing hangs.
TEST(BadInput, EachFaultIsNamedEarlyAndNothingHangs) {
  using Changes = Sandbox::Changes;
  // Like FatalCase, with changes to the program's surroundings and a frame count as well. The
  // table fills it by position, and the two last fields may be left out.
  struct Case {
    const char* name;
    std::function<void(const Sandbox&)> spoil;
    std::vector<std::string> arguments;
    // Environment settings to override, then the folder to start in, then a flag for the case
    // where that folder is deleted.
    Changes changes;
    std::function<std::string(const Sandbox&)> first_line;  // before the report; empty: none
    std::function<std::string(const Sandbox&)> message;
    int frames = 120;
    // When set, standard output isn't required to be empty.
    bool warnings = false;  // a faulty template prints its warning first
  };
  const auto none = [](const Sandbox&) { return std::string(); };
  // Wraps a fixed text as a function of the sandbox, so that it fits the same field as messages
  // with paths. The text is captured by value because the parameter is gone by the time the
  // function is called.
  const auto text = [](std::string t) { return [t](const Sandbox&) { return t; }; };
  // The shared end of three messages; the cases put the number of the last frame in front of it.
  const std::string stalled =
      "a story screen waits for a key, but the input script (QV_INPUT_SCRIPT) has run out and no QV_FRAME_LIMIT is "
      "set; end the script with a close line (\"<frame> close\") or set QV_FRAME_LIMIT";
  // `working` is relative to the sandbox: "." for a normal start, "resources" for a start from the
  // wrong folder. Both paths in the line are expected in absolute form, which shows the user where
  // the program really looked.
  const auto folder_line = [](const std::string& state, const std::string& working) {
    return [state, working](const Sandbox& s) {
      return "level folder " + absolute(s, working + "/levels") + " " + state + " (working folder " +
             absolute(s, working) + "; the game must be started from its own folder, as ./play does)";
    };
  };
  const auto tuning_line = [](const Sandbox& s) {
    return "in the tuning record, raw resource 0 (" + s.path("resources/raw/0.json").string() + "):";
  };
  const std::string tuning = quality::tuning_text();
  // 5 << 20 is 5242880 letters, with "1 " before them. The message quotes the first 80 characters
  // and counts the rest. The command alone leaves 5242880 - 80 bytes; the whole line spends two of
  // its 80 on "1 ", so it shows 78 letters and leaves 5242880 - 78.
  const std::string long_line = "1 " + std::string(5 << 20, 'x');
  const auto with_colour_text = [&](const std::string& colour) {
    const size_t key = tuning.find("\"damage_show_color_s\"");
    // Looks for the colon first, since the key has quotes of its own. The next quote opens the
    // value, and one further on is its first character.
    const size_t from = tuning.find('"', tuning.find(':', key)) + 1;
    std::string t = tuning;
    // Replaces what stands between the value's quotes and leaves the quotes in place, so the
    // record stays well formed and the colour text is the one fault.
    t.replace(from, tuning.find('"', from) - from, colour);
    return t;
  };
  const auto colour_line = [&](const Sandbox& s) {
    return "in the tuning record, raw resource 0 (" + s.path("resources/raw/0.json").string() +
           "), key damage_show_color_s" + position_of(tuning, "\"damage_show_color_s\"") + ":";
  };
  const auto in_container = [](const std::string& entry, const std::string& file, const std::string& problem) {
    // Captures copies, as the three parameters no longer exist when the case table calls the
    // function.
    return [=](const Sandbox& s) {
      return "resource container: " + entry + " file " + s.path("resources/" + file).string() + " " + problem;
    };
  };
  // Points the input script at the file named "script". The cases with a link to a device and with
  // an oversized script use it as well as the FIFO one.
  const Changes fifo_script{{{"QV_INPUT_SCRIPT", "script"}}, ""};
  const std::vector<Case> cases = {
      // 1
      {"frame limit beyond 64 bits", [](const Sandbox&) {}, {}, {{{"QV_FRAME_LIMIT", "99999999999999999999"}}, ""},
       none,
       text("engine setting QV_FRAME_LIMIT=\"99999999999999999999\" is not a frame number from 0 to "
            "9223372036854775807")},
      // 2
      {"script used up on a story screen, no frame limit", [](const Sandbox&) {}, {}, {{{"QV_FRAME_LIMIT", ""}}, ""},
       none, text("headless run: after frame 2 " + stalled), 2},
      {"script used up on a story screen, frame limit 0", [](const Sandbox&) {}, {}, {{{"QV_FRAME_LIMIT", "0"}}, ""},
       none, text("headless run: after frame 2 " + stalled), 2},
      {"no script and no frame limit", [](const Sandbox&) {}, {},
       {{{"QV_FRAME_LIMIT", ""}, {"QV_INPUT_SCRIPT", ""}}, ""}, none, text("headless run: after frame 0 " + stalled)},
      // 3
      {"level folder missing", [](const Sandbox& s) { std::filesystem::remove_all(s.path("levels")); }, {}, {},
       folder_line("does not exist", "."), text("no startable templates")},
      {"level folder empty",
       [](const Sandbox& s) {
         std::filesystem::remove_all(s.path("levels"));
         // An existing but empty folder must be told apart from a missing one, so it is created
         // again.
         std::filesystem::create_directory(s.path("levels"));
       },
       {}, {}, folder_line("holds no room template a route can start in", "."), text("no startable templates")},
      {"level folder a plain file",
       [](const Sandbox& s) {
         std::filesystem::remove_all(s.path("levels"));
         // The name is still there, so a check for existence alone would be satisfied.
         s.write("levels", "not a folder");
       },
       {}, {}, folder_line("is not a folder", "."), text("no startable templates")},
      {"started from another folder", [](const Sandbox&) {}, {}, {{}, "resources"},
       folder_line("does not exist", "resources"), text("no startable templates")},
      // 4
      {"tuning record with an unterminated string",
       [&](const Sandbox& s) { s.write("resources/raw/0.json", "{\n  \"damage_show_color_s\": \"0xFF"); }, {}, {},
       tuning_line, text("Unterminated string at line 2, column 31")},
      {"tuning record that is not an object", [](const Sandbox& s) { s.write("resources/raw/0.json", "[1]"); }, {},
       {}, tuning_line,
       text("Expected BeginObject but was BeginArray at line 1, column 1\n  parsing GameConfig at line 1, column 1")},
      // 5
      {"picture that is a folder",
       [](const Sandbox& s) {
         std::filesystem::remove(s.path("resources/pictures/12.png"));
         // A folder can often be opened like a file and fails only on reading, so the type has to
         // be checked to give this message.
         std::filesystem::create_directory(s.path("resources/pictures/12.png"));
       },
       {}, {}, none,
       [](const Sandbox& s) {
         return "resource container: picture 12 file " + s.path("resources/pictures/12.png").string() +
                " is a folder, not a file";
       }},
      {"tuning record that is a folder",
       [](const Sandbox& s) {
         std::filesystem::remove(s.path("resources/raw/0.json"));
         std::filesystem::create_directory(s.path("resources/raw/0.json"));
       },
       {}, {}, none,
       [](const Sandbox& s) {
         return "resource container: raw resource 0 file " + s.path("resources/raw/0.json").string() +
                " is a folder, not a file";
       }},
      // 6
      {"input script that is a folder", [](const Sandbox& s) { std::filesystem::create_directory(s.path("script")); },
       {}, {{{"QV_INPUT_SCRIPT", "script"}}, ""}, none,
       text("input script script (QV_INPUT_SCRIPT) is a folder, not a file")},
      {"input script line with a NUL byte",
       [](const Sandbox& s) { s.write("script.txt", std::string("1 tap\0Enter \"x\"\n", 15)); }, {},
       {{{"QV_INPUT_SCRIPT", "script.txt"}}, ""}, none,
       text("input script line 1: unknown command \"tap\\x00Enter\": \"1 tap\\x00Enter \\\"x\\\"\"")},
      {"input script line of 5 MB", [&](const Sandbox& s) { s.write("script.txt", long_line + "\n"); }, {},
       {{{"QV_INPUT_SCRIPT", "script.txt"}}, ""}, none,
       text("input script line 1: unknown command \"" + std::string(80, 'x') + "\" (" +
            std::to_string((5 << 20) - 80) + " more bytes): \"1 " + std::string(78, 'x') + "\" (" +
            std::to_string((5 << 20) - 78) + " more bytes)")},
      // 7
      {"level name that is a folder", [](const Sandbox& s) { std::filesystem::create_directory(s.path("levels/room.json")); },
       {"room"}, {}, none, text("can't read file ./levels/room.json: it is a folder, not a file")},
      // 8
      {"level file background beyond the tileset",
       [](const Sandbox& s) { s.write("levels/room.json", level_json(4, 2, {}, {{5, 2147483647}})); }, {"room"}, {},
       none,
       text("./levels/room.json: cell (1, 1): background 2147483615 (file value 2147483647) is beyond the 48 "
            "frames of tileset 6 the level is drawn with")},
      {"template background beyond the tileset",
       [](const Sandbox& s) {
         std::string t = s.read("levels/stairs.json");
         // Searches from the Background name onwards, so that the data found is that layer's and
         // not the Specials'.
         const size_t data = t.find("\"data\":[", t.find("\"Background\""));
         // The searched text is 8 characters long, so 81 becomes the layer's first value, cell (0,
         // 0). The expected message shows it as 49, which is 32 less than the file value and
         // beyond the 48 frames.
         t.insert(data + 8, "81,");
         // Takes out one old value so that the layer keeps its length: 1,2,3 becomes 81,1,2,3 and
         // then 81,1,3. Otherwise the length check could be what reports the file. data + 12 lies
         // just past the first character of the old first value, so the comma found is the one
         // after that value.
         t.erase(t.find(",", data + 12), t.find_first_of(",]", t.find(",", data + 12) + 1) - t.find(",", data + 12));
         s.write("levels/stairs.json", t);
       },
       {}, {}, none,
       text("./levels/stairs.json: cell (0, 0): background 49 (file value 81) is beyond the 48 frames of tileset 6 "
            "the level is drawn with"),
       120, true},
      // 9
      {"level file of negative height", [](const Sandbox& s) { s.write("levels/room.json", level_json(4, -2, {}, {}, 8, 8)); },
       {"room"}, {}, none,
       text("./levels/room.json: a level file may have from 1 x 1 to 100 x 100 cells, this one has 4 x -2")},
      {"level file layer twice too long",
       [](const Sandbox& s) { s.write("levels/room.json", level_json(4, 2, {}, {}, 16)); }, {"room"}, {}, none,
       text("./levels/room.json: layer 0 (Specials) holds 16 values, not width x height = 4 x 2 = 8")},
      {"level file layer shorter than the map",
       [](const Sandbox& s) { s.write("levels/room.json", level_json(4, 2, {}, {}, 8, 6)); }, {"room"}, {}, none,
       text("./levels/room.json: layer 1 (Background) holds 6 values, not width x height = 4 x 2 = 8")},
      // 10
      {"level file of 5 MB",
       [](const Sandbox& s) { s.write("levels/room.json", level_json(4, 2, {}, {}) + std::string(5 << 20, ' ')); },
       {"room"}, {}, none,
       text("file ./levels/room.json has " + std::to_string((5 << 20) + level_json(4, 2, {}, {}).size()) +
            " bytes, more than the 4194304 a level file may have")},
      // 11
      {"level file with the lowest 32-bit value",
       [](const Sandbox& s) { s.write("levels/room.json", level_json(4, 2, {{3, -2147483648LL}}, {})); }, {"room"},
       {}, none, text("./levels/room.json: Arithmetic overflow")},
      // 12
      {"level file with a slope on the last row",
       [](const Sandbox& s) { s.write("levels/room.json", level_json(10, 100, {{99 * 10 + 3, 8}}, {})); }, {"room"},
       {}, none,
       text("./levels/room.json: cell (3, 99): a slope piece on the level's last row (a slope needs the cell below "
            "it)")},
      {"template wider than the level",
       [](const Sandbox& s) {
         // With the others gone, the wide template is the one left to load and so the one the
         // message must name.
         remove_templates(s);
         // In a map 120 wide, 120 + 0 and 120 + 119 are the two ends of row 1.
         std::vector<std::pair<int, long long>> cells{{120 + 0, 29}, {120 + 119, 30}};
         // Fills row 2, the last one, from end to end.
         for (int x = 0; x < 120; ++x) cells.push_back({240 + x, 2});
         s.write("levels/wide.json", level_json(120, 3, cells, {}));
       },
       {}, {}, none,
       text("./levels/wide.json: a room template may have from 1 x 1 to 98 x 98 cells, this one has 120 x 3")},
      // 13
      {"tuning record with a zero camera zoom",
       [&](const Sandbox& s) { s.write("resources/raw/0.json", replaced(tuning, "\"camera\": 1.0", "\"camera\": 0")); },
       {}, {}, tuning_line,
       [&](const Sandbox&) {
         // The key with its quotes, the colon and the space make 10 characters, so the offset
         // leads to the value. The replacement starts at the key, so positions from the unchanged
         // record still hold.
         return "camera must be from 0.01 to 100 but was 0" + position_of(tuning, "\"camera\"", 10) +
                "\n  parsing GameConfig#camera" + position_of(tuning, "\"camera\"");
       }},
      // 14
      {"template that is a link to /dev/zero", [](const Sandbox& s) { link_to(s, "/dev/zero", "levels/zero.json"); },
       {}, {}, none,
       text("can't read file ./levels/zero.json: it is a link to /dev/zero, a character device, not a regular file")},
      {"template that is a FIFO", [](const Sandbox& s) { make_fifo(s, "levels/pipe.json"); }, {}, {}, none,
       text("can't read file ./levels/pipe.json: it is a FIFO, not a regular file")},
      {"level file that is a link to a FIFO",
       [](const Sandbox& s) {
         make_fifo(s, "pipe");
         // The FIFO lies outside the level folder and is reached through a link, so looking at the
         // link alone wouldn't reveal it.
         link_to(s, s.path("pipe"), "levels/room.json");
       },
       {"room"}, {}, none,
       [](const Sandbox& s) {
         // The message names the link's final target, so the expected path has to be resolved in
         // the same way, in case the sandbox itself is reached through a link.
         return "can't read file ./levels/room.json: it is a link to " +
                std::filesystem::canonical(s.path("pipe")).string() + ", a FIFO, not a regular file";
       }},
      {"level file of 3 GiB",
       [](const Sandbox& s) {
         // The file starts as a well-formed level and is then padded, so its beginning gives no
         // reason to refuse it.
         s.write("levels/room.json", level_json(4, 2, {}, {}));
         // 3 << 30 is 3221225472, too much for a 32-bit int, hence the ull.
         pad(s, "levels/room.json", 3ull << 30);
       },
       {"room"}, {}, none, text("file ./levels/room.json has 3221225472 bytes, more than the 4194304 a level file may have")},
      // 15
      {"input script that is a link to /dev/zero", [](const Sandbox& s) { link_to(s, "/dev/zero", "script"); }, {},
       fifo_script, none,
       text("input script script (QV_INPUT_SCRIPT) is a link to /dev/zero, a character device, not a regular file")},
      {"input script that is a FIFO", [](const Sandbox& s) { make_fifo(s, "script"); }, {}, fifo_script, none,
       text("input script script (QV_INPUT_SCRIPT) is a FIFO, not a regular file")},
      {"input script of 1 GiB",
       [](const Sandbox& s) {
         s.write("script", "1 close\n");
         // 1 << 30 is 1073741824 bytes, 16 times the 67108864 allowed.
         pad(s, "script", 1u << 30);
       },
       {}, fifo_script, none,
       text("input script script (QV_INPUT_SCRIPT) has 1073741824 bytes, more than the 67108864 an input script may "
            "have")},
      // 16
      {"tuning record padded to 3 GiB", [](const Sandbox& s) { pad(s, "resources/raw/0.json", 3ull << 30); }, {}, {},
       none, in_container("raw resource 0", "raw/0.json", "has 3221225472 bytes, more than the 1048576 a raw resource may have")},
      {"picture padded to 1 GiB", [](const Sandbox& s) { pad(s, "resources/pictures/12.png", 1u << 30); }, {}, {}, none,
       in_container("picture 12", "pictures/12.png", "has 1073741824 bytes, more than the 33554432 a picture may have")},
      {"picture that is not a picture", [](const Sandbox& s) { s.write("resources/pictures/12.png", "not a picture"); },
       {}, {}, none, in_container("picture 12", "pictures/12.png", "is not a readable picture")},
      {"picture that is a link to /dev/zero",
       [](const Sandbox& s) { link_to(s, "/dev/zero", "resources/pictures/12.png"); }, {}, {}, none,
       in_container("picture 12", "pictures/12.png", "is a link to /dev/zero, a character device, not a regular file")},
      {"music track that is a FIFO", [](const Sandbox& s) { make_fifo(s, "resources/music/0.ogg"); }, {}, {}, none,
       in_container("music 0", "music/0.ogg", "is a FIFO, not a regular file")},
      {"manifest that is a FIFO", [](const Sandbox& s) { make_fifo(s, "resources/manifest.json"); }, {}, {}, none,
       [](const Sandbox& s) {
         return "resource container: " + s.path("resources/manifest.json").string() + " is a FIFO, not a regular file";
       }},
      {"font that is not a font", [](const Sandbox& s) { s.write("resources/fonts/DejaVuSans.ttf", "not a font"); },
       {}, {}, none, in_container("font 0", "fonts/DejaVuSans.ttf", "is not a readable font file")},
      {"resource container that is an empty file",
       [](const Sandbox& s) {
         std::filesystem::remove_all(s.path("resources"));
         // The name exists but is no folder, and the message must say so instead of reporting it
         // as not found.
         s.write("resources", "");
       },
       {}, {}, none,
       [](const Sandbox& s) {
         return "resource container \"resources\" at " + s.path("resources").string() + " is an empty file, not a folder";
       }},
      // 17
      {"tuning colour text of -5", [&](const Sandbox& s) { s.write("resources/raw/0.json", with_colour_text("-5")); },
       {}, {}, colour_line, text("Invalid UInt32: -5")},
      {"tuning colour text of 4294967296",
       [&](const Sandbox& s) { s.write("resources/raw/0.json", with_colour_text("4294967296")); }, {}, {}, colour_line,
       text("Invalid UInt32: 4294967296")},
      // 18
      {"working folder deleted", [](const Sandbox& s) { std::filesystem::create_directory(s.path("gone")); }, {},
       {{}, "gone", true},
       text("level folder ./levels/ can't be looked for: the working folder has been deleted (the game must be "
            "started from its own folder, as ./play does)"),
       text("no startable templates")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box("early");
    c.spoil(box);
    const RunResult r = box.run(c.arguments, c.frames, c.changes);
    // Failure output is cut at 2000 characters here and below, since a report that wrongly quoted
    // a whole input could run to megabytes.
    EXPECT_EQ(r.status, 1) << r.err.substr(0, 2000);
    std::string head = c.first_line(box);
    // The newline is added only when a line is expected; an empty one would otherwise make every
    // plain report fail.
    if (!head.empty()) head += "\n";
    head += "Unhandled exception: " + c.message(box) + " (";
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find("0# "), std::string::npos) << "call trace\n" << r.err.substr(0, 2000);
    // The limit is 524288 KB, or 512 MiB. The padded files are 1 or 3 GiB, so a program that read
    // one whole before checking its size would exceed it.
    EXPECT_LT(r.max_rss_kb, kMostMemoryKb);
    // A faulty template puts its warning on standard output before the program ends, so only the
    // other cases must leave it empty.
    if (!c.warnings) {
      EXPECT_EQ(r.out, "");
    }
  }
}

// Reader faults whose wording is the reader's own: the message names what broke.
TEST(BadInput, MalformedFilesAreNamedInTheReport) {
  {
    Sandbox box("syntax");
    // The record breaks off after a comma, so the reader meets the end of the text where it needs
    // another key.
    box.write("resources/raw/0.json", "{\"player_walk_force\": 1.0,");
    const RunResult r = box.run({});
    EXPECT_EQ(r.status, 1);
    const std::string where = tuning_where(box);
    EXPECT_EQ(r.err.substr(0, where.size() + 1), where + "\n") << r.err;
    // The first line names the file; the report starts on the next.
    const size_t report = r.err.find('\n') + 1;
    // 21 is the length of "Unhandled exception: ".
    EXPECT_EQ(r.err.compare(report, 21, "Unhandled exception: "), 0) << r.err;
    const std::string head = r.err.substr(report, r.err.find('\n', report) - report);
    // The record is a single line, so the line number is certain. The column and the rest of the
    // wording are left open, being the reader's own.
    EXPECT_NE(head.find(" at line 1, column "), std::string::npos) << head;
    EXPECT_EQ(r.out, "");
  }
  {
    Sandbox box("level");
    box.write("levels/broken.json", "{\"width\": 3, \"height\": 1, \"layers\": [");
    const RunResult r = box.run({"broken"});
    EXPECT_EQ(r.status, 1);
    const std::string head = r.err.substr(0, r.err.find('\n'));
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The file
    // name has to come first, whatever the reader says after it.
    EXPECT_EQ(head.rfind("Unhandled exception: ./levels/broken.json", 0), 0u) << head;
  }
}

// A faulty room template is reported on its own line, once per level build,
// and still used: the game runs on and ends normally at the close request.
TEST(BadInput, FaultyTemplateGivesWarningsAndTheGameGoesOn) {
  // A layer name as the file has it, the wrong name put in its place, and the warning line that
  // must follow.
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
    // replaced() changes the first occurrence and fails the test if stairs.json no longer holds
    // the name.
    box.write("levels/stairs.json", replaced(box.read("levels/stairs.json"), c.from, c.to));
    const RunResult r = box.run({}, 60);
    // Unlike the faults above, this one isn't fatal: the exit status is 0, nothing goes to
    // standard error, and the warning appears on standard output.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.out.empty());
    size_t lines = 0;
    for (size_t from = 0; from < r.out.size();) {
      const size_t end = r.out.find('\n', from);
      // Every line of the output must be the warning, so any other text the game prints fails here
      // too. Without a final newline, substr simply stops at the end of the output.
      EXPECT_EQ(r.out.substr(from, end - from), c.warning);
      // Steps over the newline, or ends the loop when the last line has none.
      from = end == std::string::npos ? r.out.size() : end + 1;
      ++lines;
    }
    // The number of level builds within the run isn't fixed here, so one warning or more will do.
    EXPECT_GE(lines, 1u);
  }
}

}  // namespace
