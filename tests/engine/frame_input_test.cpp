// Start-up, the resource container, the frame step, scripted input and call recording.
#include "engine/engine.h"
#include "engine/test_container.h"
#include "qv/headless.h"
#include "support/error_of.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using qv::test::TestContainer;

namespace {

// The tests drive one engine and one headless back end that live as long as the process, so what a
// test leaves behind (script, callback, frame count, fonts, recording) would reach the next one.
// The reset before each test gives them all the same start and lets them run in any order.
class EngineFrame : public ::testing::Test {
 protected:
  void SetUp() override { qv::headless::reset(); }
};

TEST_F(EngineFrame, ScriptedKeysGoDownThenHoldAndCloseIsSticky) {
  // Events are found by frame number, not by their place in the text: the line for frame 4 stands
  // before the one for frame 3. A key may be given by name or by number, so "up 58" lets go of the
  // Enter that "down Enter" pressed.
  qv::headless::set_script(
      "# frame command\n"
      "2 down Enter\n"
      "4 up 58\n"
      "3 tap A\n"
      "5 click left\n"
      "5 cursor 100 200.5\n"
      "6 close\n");
  struct Want {
    int32_t enter, a, mouse, close;
  };
  // Row 0 is frame 1. A state is 2 in the frame a key goes down, 1 while it is held and 0 when up:
  // Enter goes down in frame 2 and up in frame 4, giving 0, 2, 1, 0. A tap or click lasts one
  // frame, so A reads 2 in frame 3 and 0 in frame 4. The close request reads 2 from frame 6 on and
  // does not fall to 1 as a held key does.
  const Want frames[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, 0},
                         {0, 0, 2, 0}, {0, 0, 0, 2}, {0, 0, 0, 2}, {0, 0, 0, 2}};
  for (size_t f = 0; f < std::size(frames); ++f) {
    EngineProcess();
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    EXPECT_EQ(KeyState(58), frames[f].enter);
    EXPECT_EQ(KeyState(0), frames[f].a);
    EXPECT_EQ(MouseState(0), frames[f].mouse);
    EXPECT_EQ(KeyState(-1), frames[f].close);
  }
  // The cursor was moved in frame 5 and nothing moved it since, so three frames later it is still
  // there.
  EXPECT_FLOAT_EQ(MouseGet(0), 100.f);
  EXPECT_FLOAT_EQ(MouseGet(1), 200.5f);
  // A key number far out of range reads as not pressed instead of raising an error.
  EXPECT_EQ(KeyState(500), 0);
}

// A test's callback sees each frame's number after the script's events and leaves its
// keys as it sets them; reset() drops it.
TEST_F(EngineFrame, FrameInputCallbackActsAfterTheScriptEachFrame) {
  qv::headless::set_script("2 down D\n4 up D\n");
  std::vector<int64_t> seen;
  // The callback holds references to this test's locals, so it must be dropped before they go out
  // of scope; the reset below does that.
  qv::headless::set_frame_input([&](int64_t frame, qv::headless::FrameInput& in) {
    seen.push_back(frame);
    if (frame == 3) in.key(3, false);  // the script's D, let go a frame early
    // A key set by the callback stays down until it is let go: 22 is pressed in frame 2, untouched
    // in frame 3 and released in frame 4, which reads 2, 1, 0.
    if (frame == 2) in.key(22, true);
    if (frame == 4) in.key(22, false);
    if (frame == 3) in.button(1, true), in.cursor(7.f, 9.f);
  });
  struct Want {
    int32_t d, w, right;
  };
  // D comes down by the script in frame 2 and would be held in frame 3, but the callback runs
  // later and its release wins, hence 0 there and not 1. The script's own release in frame 4 then
  // finds the key up already. The right button goes down in frame 3 and is still held in frame 4.
  const Want frames[] = {{0, 0, 0}, {2, 2, 0}, {0, 1, 2}, {0, 0, 1}};
  for (size_t f = 0; f < std::size(frames); ++f) {
    EngineProcess();
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    EXPECT_EQ(KeyState(3), frames[f].d);
    EXPECT_EQ(KeyState(22), frames[f].w);
    EXPECT_EQ(MouseState(1), frames[f].right);
  }
  // One call per frame step, counted from 1, with none skipped or doubled.
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(MouseGet(0), 7.f);
  qv::headless::reset();
  // This step runs without the callback, so the list keeps its four entries.
  EngineProcess();
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(EngineFrame, FrameLimitRequestsClose) {
  // The limit acts in the frame that reaches it: after two steps no close is asked for, after the
  // third it is. The engine does not stop by itself; a fourth step still runs and is counted, and
  // the close request stays.
  qv::headless::set_frame_limit(3);
  EngineProcess();
  EngineProcess();
  EXPECT_EQ(KeyState(-1), 0);
  EngineProcess();
  EXPECT_EQ(KeyState(-1), 2);
  EngineProcess();
  EXPECT_EQ(KeyState(-1), 2);
  EXPECT_EQ(qv::headless::frame(), 4);
}

TEST_F(EngineFrame, MalformedScriptNamesTheLine) {
  EXPECT_THAT(error_of<std::runtime_error>([] { qv::headless::set_script("1 down A\n2 jump A\n"); }),
              HasSubstr("input script line 2: unknown command \"jump\""));
  // These two lines fail for different reasons, a frame that is not a number and a key name that
  // does not exist, and both must name their line.
  EXPECT_THAT(error_of<std::runtime_error>([] { qv::headless::set_script("x down A\n"); }), HasSubstr("line 1"));
  EXPECT_THAT(error_of<std::runtime_error>([] { qv::headless::set_script("1 down Nokey\n"); }), HasSubstr("line 1"));
}

// Words are split at any white space a stream skips (CR of a CRLF file, tabs, vertical
// tab, form feed), never at other bytes; blank and comment lines still count for the
// line numbers, and a last line without its newline is read.
TEST_F(EngineFrame, ScriptWordsSplitAtWhiteSpaceOnly) {
  struct Case {
    std::string script, error;
  };
  const std::vector<Case> cases = {
      {"\t2\tdown\t\tEnter\r\n  3   up   Enter  # let go\n", "<no error>"},
      {"\v2\fdown Enter\f\n2 cursor 1\t2", "<no error>"},
      {"\n# nothing\n\n4 cursor 1 2 3\n", "input script line 4: too many words"},
      {"1 down A\n\r\n  7  \n", "input script line 3: command missing"},
      {std::string("1 tap\0Enter\n", 13), "input script line 1: unknown command \"tap\\x00Enter\""},
      {"1 down A\n2 up", "input script line 2: expected one key"},
  };
  for (const Case& c : cases)
    EXPECT_THAT(error_of<std::runtime_error>([&] { qv::headless::set_script(c.script); }), HasSubstr(c.error))
        << c.script;
  qv::headless::set_script("\t2\tdown\t\tEnter\r\n  3   up   Enter  # let go\n4 cursor 5\t6");
  // Down in frame 2 and up in frame 3 leave no frame in which the key is merely held, so the value
  // 1 does not appear.
  const int32_t enter[] = {0, 2, 0, 0};
  for (int32_t want : enter) {
    EngineProcess();
    EXPECT_EQ(KeyState(58), want) << "frame " << qv::headless::frame();
  }
  EXPECT_FLOAT_EQ(MouseGet(0), 5.f);
  EXPECT_FLOAT_EQ(MouseGet(1), 6.f);
}

TEST_F(EngineFrame, TapOrClickOnTheLastFrameNumberIsAnError) {
  // Letting go comes one frame later; the last frame number has none after it.
  const std::string last = "9223372036854775807";
  for (const std::string cmd : {" tap Enter", " click left"})
    EXPECT_THAT(error_of<std::runtime_error>([&] { qv::headless::set_script("1 down A\n" + last + cmd + "\n"); }),
                HasSubstr("input script line 2: no frame after this one to let go in"))
        << cmd;
  // Commands that need no later frame are accepted on the last number. A tap or click one frame
  // earlier is accepted too, since its release falls exactly on the last number.
  for (const std::string& line : std::vector<std::string>{last + " down Enter", last + " mousedown left",
                                                          last + " close", "9223372036854775806 tap Enter",
                                                          "9223372036854775806 click right"})
    EXPECT_EQ(error_of<std::runtime_error>([&] { qv::headless::set_script(line + "\n"); }), "<no error>") << line;
}

TEST_F(EngineFrame, ATrackAskedForAgainIsNotStartedAgain) {
  // Unlike most tests here, this one opens the container named "resources" and not a
  // TestContainer; it has to hold music 0, 1 and 3 and no music 9.
  EngineInit("resources");
  struct Step {
    int32_t track;
    int64_t starts;  // tracks started so far
  };
  // The last story screens ask for their track in every pass; a level change stops the
  // music, then asks for the next track.
  const std::vector<Step> steps = {{3, 1}, {3, 1}, {3, 1}, {-1, 1}, {-1, 1}, {3, 2},
                                   {0, 3}, {1, 4}, {1, 4},  {-1, 4}, {1, 5}};
  for (size_t i = 0; i < steps.size(); ++i) {
    Music(steps[i].track, 100.0f);
    EXPECT_EQ(qv::headless::music_starts(), steps[i].starts) << "step " << i << ", track " << steps[i].track;
  }
  EXPECT_EQ(error_of<std::runtime_error>([] { Music(9, 100.0f); }), "music 9 is not in the resource container");
  // Had the refused 9 replaced the remembered track, this request for 1 would start it again and
  // the count would be 6.
  Music(1, 100.0f);
  EXPECT_EQ(qv::headless::music_starts(), 5) << "a refused track leaves the one asked for before";
}

TEST_F(EngineFrame, ScreenSizeAndViewExtent) {
  // The sizes are there without any EngineInit: 1 and 2 give the screen's width and height, 100
  // and 101 the extent of the view, which is the same at this point.
  EXPECT_EQ(EngineGet(1), 1280);
  EXPECT_EQ(EngineGet(2), 720);
  EXPECT_EQ(EngineGet(100), 1280);
  EXPECT_EQ(EngineGet(101), 720);
  // A value written by EngineSet is read back under the same number.
  EngineSet(13, 671);
  EXPECT_EQ(EngineGet(13), 671);
}

TEST_F(EngineFrame, ContainerGivesRawBytesAndFonts) {
  TestContainer c;
  EngineInit(c.path().c_str());
  // Starting at -1 shows that the call really wrote the size.
  int32_t size = -1;
  const char* bytes = static_cast<const char*>(RawResource(0, &size));
  ASSERT_EQ(size, 7);
  // The string is built from pointer and size, because raw bytes carry no promise of a NUL at
  // their end.
  EXPECT_EQ(std::string(bytes, size), "{\"a\":1}");
  int32_t f1 = FontCreate(0, 12, 255, 0, 1, 1);
  int32_t f2 = FontCreate(1, 36, 255, 0, 1, 1);
  EXPECT_NE(f1, f2);
  // From here on the test passes if nothing throws: text outside ASCII is accepted, music 0 exists
  // and -1 is a stop, not a missing track.
  DrawText(f2, "Игра на конкурс", 10, 10);
  Music(0, 100);
  Music(-1, 0);
}

TEST_F(EngineFrame, ContainerErrorsNameWhatIsMissing) {
  EXPECT_THAT(error_of<std::runtime_error>([] { EngineInit("/nonexistent/qv_resources"); }),
              HasSubstr("resource container \"/nonexistent/qv_resources\" not found"));
  EXPECT_THAT(error_of<std::runtime_error>([] { EngineInit("qv_no_such_folder"); }),
              HasSubstr("resource container \"qv_no_such_folder\" not found"));
  {
    // The manifest names a picture file that the container does not have. Start-up is tried twice
    // so that both halves of the message, the resource and its path, are checked, and the second
    // try must fail like the first.
    TestContainer c(R"({"pictures": [{"id": 4, "file": "pictures/4.png"}]})");
    qv::headless::reset();
    EXPECT_THAT(error_of<std::runtime_error>([&] { EngineInit(c.path().c_str()); }), HasSubstr("picture 4 file"));
    EXPECT_THAT(error_of<std::runtime_error>([&] { EngineInit(c.path().c_str()); }),
                HasSubstr("pictures/4.png not found"));
  }
  // A negative number, a number in quotes, a fraction and a value above the upper limit are all
  // refused. The value 65 is whole, yet gets the same wording, so the text is matched just up to
  // the part these cases share.
  for (const char* border : {"-1", "\"1\"", "1.5", "65"}) {
    TestContainer c(std::string(R"({"tilesets": [{"id": 2, "file": "tilesets/2.png", "frame_width": 32,
                                                  "frame_height": 32, "border": )") + border + "}]}");
    qv::headless::reset();
    EXPECT_THAT(error_of<std::runtime_error>([&] { EngineInit(c.path().c_str()); }),
                HasSubstr("tileset 2 border is not a whole number"))
        << border;
  }
  {
    TestContainer c("{ broken");
    qv::headless::reset();
    EXPECT_THAT(error_of<std::runtime_error>([&] { EngineInit(c.path().c_str()); }),
                HasSubstr("manifest.json is not valid JSON"));
  }
  // With a good container loaded, the remaining errors come from the calls that use a resource,
  // not from start-up.
  TestContainer c;
  qv::headless::reset();
  EngineInit(c.path().c_str());
  int32_t size = 0;
  EXPECT_THAT(error_of<std::runtime_error>([&] { RawResource(3, &size); }),
              HasSubstr("raw resource 3 is not in the resource container"));
  EXPECT_THAT(error_of<std::runtime_error>([] { FontCreate(7, 12, 255, 0, 1, 1); }),
              HasSubstr("font 7 is not in the resource container"));
  EXPECT_THAT(error_of<std::runtime_error>([] { Sprite(9, 0, 0, 1, 1, 0, 0xFFFFFFFF); }), HasSubstr("picture 9"));
  // Frames count from 0: a tileset with two frames has 0 and 1, so 2 is the first one past the
  // end.
  EXPECT_THAT(error_of<std::runtime_error>([] { DrawTiled(2, 2, 0, 0, 1, 1, 0, 0xFFFFFFFF); }),
              HasSubstr("has no frame 2 (it has 2)"));
  EXPECT_THAT(error_of<std::runtime_error>([] { Music(5, 100); }),
              HasSubstr("music 5 is not in the resource container"));
  // DrawText takes the handle that FontCreate returned, not the font's number in the container,
  // and this handle was not given out.
  EXPECT_THAT(error_of<std::runtime_error>([] { DrawText(42, "x", 0, 0); }), HasSubstr("no font 42"));
}

// The PNG checksum, for a damaged picture whose chunks still add up.
uint32_t crc32_of(const std::string& bytes) {
  // The register starts with all bits set and is inverted at the end, as the PNG checksum
  // requires; leaving out either step gives a different sum.
  uint32_t crc = 0xFFFFFFFFu;
  // The bytes are taken as unsigned: a signed char above 0x7F would be widened with ones and
  // disturb the upper 24 bits of the register.
  for (const unsigned char b : bytes) {
    crc ^= b;
    // Bits are taken lowest first, so the register shifts right, and the constant is mixed in when
    // the bit shifted out was 1.
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::string read_file(const std::filesystem::path& file) {
  // Binary mode keeps line-end bytes of the picture as they are. A file that cannot be opened
  // gives an empty string, not an error.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header's height one row more than the rows there are, its checksum made anew.
std::string one_row_short(std::string png) {
  // The header chunk's data follows its four type letters: width in bytes 0 to 3, height in bytes
  // 4 to 7, five more bytes, then the checksum at 13. The input must therefore be a whole PNG.
  const size_t data = png.find("IHDR") + 4;
  // Byte 7 is the lowest of the big-endian height, so 32 rows become 33. There is no carry into
  // byte 6, so the low byte has to be below 255.
  png[data + 7] = static_cast<char>(png[data + 7] + 1);
  // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes,
  // starting at the letters.
  const uint32_t crc = crc32_of(png.substr(data - 4, 17));
  // Written highest byte first, with shifts of 24, 16, 8 and 0.
  for (int i = 0; i < 4; ++i) png[data + 13 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// The headless back end keeps no pixels, yet a damaged picture or tileset is refused at
// start with its path, as the window's decoder refuses it.
TEST_F(EngineFrame, DamagedPicturesAreRefusedAtStartWithTheirPath) {
  struct Case {
    const char* what;
    std::string (*damage)(std::string png);
  };
  // Each entry stops a reader at a different point. The end chunk is 12 bytes long (length, type
  // and checksum, no data), so cutting 12 removes just that. The last entry has correct checksums
  // throughout, so it is noticed only by comparing the unpacked rows with the header.
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"not a picture", [](std::string) { return std::string("\x89PNG but nothing more"); }},
      {"cut in half", [](std::string png) { return png.substr(0, png.size() / 2); }},
      {"no end chunk", [](std::string png) { return png.substr(0, png.size() - 12); }},
      {"a compressed byte changed",
       [](std::string png) {
         // The chunk's data begins 4 bytes after the found letters, so this flips one bit in its
         // third byte and leaves the stored checksum as it was.
         png[png.find("IDAT") + 6] ^= 0x20;
         return png;
       }},
      {"one row short", one_row_short},
  };
  for (const char* file : {"pictures/1.png", "tilesets/2.png"})
    for (const Case& c : cases) {
      // A new container for each case, because the damage overwrites a file inside it.
      TestContainer box;
      const std::filesystem::path path = box.root / file;
      const std::string damaged = c.damage(read_file(path));
      // The stream is a temporary that is closed at the end of this statement, so the damaged
      // bytes are on disk before EngineInit reads them.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
      qv::headless::reset();
      EXPECT_THAT(error_of<std::runtime_error>([&] { EngineInit(box.path().c_str()); }),
                  HasSubstr(" file " + path.string() + " is not a readable picture"))
          << file << ": " << c.what;
    }
}

// A picture in another format than PNG is decoded for its size, pixels dropped.
TEST_F(EngineFrame, ATilesetOfAnotherFormatGivesItsFramesBySize) {
  TestContainer c(R"({"tilesets": [{"id": 2, "file": "tilesets/2.bmp", "frame_width": 16, "frame_height": 32}]})");
  sf::Image tiles;
  // 64 by 32 pixels cut into frames of 16 by 32 gives 4 across and 1 down, so frames 0 to 3 exist
  // and 4 is refused below.
  tiles.create(64, 32, sf::Color::Green);
  // The manifest already names this file, so it has to be written before EngineInit.
  ASSERT_TRUE(tiles.saveToFile((c.root / "tilesets/2.bmp").string()));
  EngineInit(c.path().c_str());
  DrawTiled(2, 3, 0, 0, 1, 1, 0, 0xFFFFFFFF);
  EXPECT_THAT(error_of<std::runtime_error>([] { DrawTiled(2, 4, 0, 0, 1, 1, 0, 0xFFFFFFFF); }),
              HasSubstr("has no frame 4 (it has 4)"));
}

TEST_F(EngineFrame, DrawCallsAreRecordedInOrderWithLayerAndSpace) {
  TestContainer c;
  EngineInit(c.path().c_str());
  int32_t font = FontCreate(0, 24, 255, 0, 1, 1);
  // Taking the calls empties the record, which drops those made by start-up and font creation;
  // index 0 below is the first SetLayer.
  qv::headless::take_calls();
  SetLayer(1);
  Sprite(0, 12, 17, -1, 1, 90, 0xFFFFFF96);
  DrawTiled(2, 1, 5, 6, 1, 1, 0, 0xFFFFFFFF);
  SetLayer(100);
  DrawTextBoxed(font, "3", 0, 50, 60, 30, 3, 2);
  // This changes how the later Line is recorded, not the calls before it.
  EngineSet(9, 0);
  SetLayer(1);
  Line(1, 2, 3, 4, 0x808000FF, 0x808000FF);
  EngineProcess();
  auto calls = qv::headless::take_calls();
  // The settings count too: SetLayer, Sprite, DrawTiled, SetLayer, DrawTextBoxed, EngineSet,
  // SetLayer, Line, EngineProcess.
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_TRUE(calls[1].is("Sprite"));
  // Whole numbers and coordinates are indexed apart, each in argument order: i(0) is the picture
  // and i(1) the colour, while f(0) is x, f(2) the first scale and f(4) the angle.
  EXPECT_EQ(calls[1].i(0), 0);
  EXPECT_EQ(calls[1].i(1), 0xFFFFFF96);
  EXPECT_DOUBLE_EQ(calls[1].f(0), 12);
  EXPECT_DOUBLE_EQ(calls[1].f(2), -1);
  EXPECT_DOUBLE_EQ(calls[1].f(4), 90);
  EXPECT_EQ(calls[1].layer, 1);
  // Layer 1 belongs to the world and layer 100 to the screen. Line is drawn on layer 1 as well, so
  // its screen flag below can come only from setting 9.
  EXPECT_FALSE(calls[1].screen);
  EXPECT_TRUE(calls[2].is("DrawTiled"));
  EXPECT_EQ(calls[2].i(1), 1);
  EXPECT_TRUE(calls[4].is("DrawTextBoxed"));
  EXPECT_EQ(calls[4].text, "3");
  EXPECT_TRUE(calls[4].screen);
  EXPECT_TRUE(calls[7].is("Line"));
  EXPECT_TRUE(calls[7].screen) << "setting 9 at 0 puts everything in screen space";
  EXPECT_TRUE(calls[8].is("EngineProcess"));
  // The frame step is recorded under the frame it ends, so the first one carries 0 and not 1.
  EXPECT_EQ(calls[8].frame, 0);
  EXPECT_TRUE(qv::headless::take_calls().empty());
}

// Every coordinate of a drawing call is checked: an infinity or a NaN in any position is
// refused with the function's name, the largest finite values and negative zero pass.
// The same without recording, where a tile of the tileset drawn last takes a short way.
TEST_F(EngineFrame, DrawingRefusesANonFiniteNumberInEveryPosition) {
  TestContainer c;
  EngineInit(c.path().c_str());
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
  for (bool recording : {true, false}) {
    for (int at = 0; at < 5; ++at) {
      SCOPED_TRACE(recording ? "recording" : "not recording");
      qv::headless::set_recording(recording);
      // A valid tile first makes tileset 2 the one drawn last, so with recording off the calls
      // that follow can take the short way.
      DrawTiled(2, 1, 5, 6, 1, 1, 0, 0xFFFFFFFF);
      for (float bad : {inf, -inf, nan}) {
        // The good values are set anew for each try, so exactly one position is bad and the error
        // must come from that one.
        float v[5] = {5, 6, 1, 1, 0};
        v[at] = bad;
        EXPECT_EQ(error_of<std::runtime_error>([&] { DrawTiled(2, 1, v[0], v[1], v[2], v[3], v[4], 0xFFFFFFFF); }),
                  "DrawTiled: a coordinate is not a finite number")
            << "position " << at << " value " << bad;
        EXPECT_EQ(error_of<std::runtime_error>([&] { Sprite(0, v[0], v[1], v[2], v[3], v[4], 0xFFFFFFFF); }),
                  "Sprite: a coordinate is not a finite number")
            << "position " << at << " value " << bad;
      }
      for (float fine : {big, -big, tiny, -0.0f}) {
        float v[5] = {5, 6, 1, 1, 0};
        v[at] = fine;
        EXPECT_EQ(error_of<std::runtime_error>([&] { DrawTiled(2, 1, v[0], v[1], v[2], v[3], v[4], 0xFFFFFFFF); }),
                  "<no error>");
        EXPECT_EQ(error_of<std::runtime_error>([&] { Sprite(0, v[0], v[1], v[2], v[3], v[4], 0xFFFFFFFF); }),
                  "<no error>");
      }
    }
  }
  // Recording is still off after the last round, so the frame range, just below and just above 0
  // to 1, and the unknown tileset are checked away from the recording path.
  for (const int32_t frame : {-1, 2})
    EXPECT_EQ(error_of<std::runtime_error>([&] { DrawTiled(2, frame, 5, 6, 1, 1, 0, 0xFFFFFFFF); }),
              "DrawTiled: tileset 2 has no frame " + std::to_string(frame) + " (it has 2)");
  EXPECT_EQ(error_of<std::runtime_error>([&] { DrawTiled(7, 0, 5, 6, 1, 1, 0, 0xFFFFFFFF); }),
            "DrawTiled: tileset 7 is not in the resource container");
  qv::headless::set_recording(true);
  EXPECT_EQ(error_of<std::runtime_error>([&] { TexturedTriangle(0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, nan); }),
            "TexturedTriangle: a coordinate is not a finite number");
  EXPECT_EQ(error_of<std::runtime_error>([&] { Camera(0, 0, 1, inf, 0); }),
            "Camera: a coordinate is not a finite number");
}

// Tiles drawn unrecorded take the short way; once recording is on again, every tile is
// recorded, of the tileset drawn last as of any other.
TEST_F(EngineFrame, TilesDrawnAfterRecordingIsTurnedOnAreRecorded) {
  TestContainer c;
  EngineInit(c.path().c_str());
  qv::headless::take_calls();
  // The second round shows that switching off and on again works as it did the first time.
  for (int round = 0; round < 2; ++round) {
    qv::headless::set_recording(false);
    for (int i = 0; i < 3; ++i) DrawTiled(2, 1, 5, 6, 1, 1, 0, 0xFFFFFFFF);
    qv::headless::set_recording(true);
    // This tile has the same tileset as the unrecorded ones before it, so a short way that stayed
    // in use would lose it.
    DrawTiled(2, 1, 7, 8, 1, 1, 0, 0xFFFFFFFF);
    DrawTiled(2, 0, 9, 10, 1, 1, 0, 0xFFFFFFFF);
    const auto calls = qv::headless::take_calls();
    ASSERT_EQ(calls.size(), 2u) << "round " << round;
    EXPECT_TRUE(calls[0].is("DrawTiled"));
    EXPECT_EQ(calls[0].f(0), 7);
    EXPECT_EQ(calls[1].f(0), 9);
  }
}

// What each presented frame shows: "fn:first int" per drawing, bottom to top.
std::vector<std::string> shown(const std::vector<qv::headless::Call>& frame) {
  std::vector<std::string> out;
  // The first whole number is the picture or tileset, and for text the font handle; colours,
  // positions and wording are left out of the comparison.
  for (const auto& c : frame) out.push_back(std::string(c.fn) + ":" + std::to_string(c.i(0)));
  return out;
}

// What the frame steps show around story screens, from the steps and drawing made:
// L a whole level frame drawn, H only the rest of one (the HUD), A and B a pass of one
// screen or another (the world standing still, the screen drawn, a frame step), E the
// screen left (the world moving again), P the main loop's frame step.
TEST_F(EngineFrame, AStoryScreenShowsOnlyItselfAndStaysUntilAWholeFrameOfTheLevel) {
  TestContainer c;
  EngineInit(c.path().c_str());
  int32_t font = FontCreate(0, 24, 255, 0, 1, 1);
  qv::headless::set_presented_record(true);
  auto draw = [&](char step) {
    switch (step) {
      case 'L':
        // Drawn without a break into the next case, so L is the tiles, the backdrop and then
        // everything H draws.
        SetLayer(1);
        DrawTiled(2, 0, 32, 32, 1, 1, 0, 0xFFFFFFFF);
        Background(0, 1, 1, 0, 0, 0xFFFFFFFF);  // the level's backdrop comes after its tiles
        [[fallthrough]];
      case 'H':
        SetLayer(100);
        DrawText(font, "1", 0, 50);
        break;
      case 'A':
      case 'B':
        // Setting 9 at 0 stops the world for the screen, and it stays stopped until step E sets it
        // back to 1000.
        EngineSet(9, 0);
        Background(step == 'A' ? 1 : 0, 1, 1, 0, 0, 0xFFFFFFFF);
        Sprite(0, 640, 360, 1, 1, 0, 0xFFFFFFFF);
        DrawTextBoxed(font, step == 'A' ? "a" : "b", 160, 105, 960, 25, 0, 0);
        EngineProcess();
        break;
      case 'E': EngineSet(9, 1000); break;
      case 'P': EngineProcess(); break;
    }
  };
  // The backdrop stands first although it is drawn after the tiles, because a presented frame is
  // listed bottom to top and not in call order. The 1 after DrawText is the handle of the only
  // font made.
  const std::vector<std::string> level = {"Background:0", "DrawTiled:2", "DrawText:1"};
  const std::vector<std::string> a = {"Background:1", "Sprite:0", "DrawTextBoxed:1"};
  const std::vector<std::string> b = {"Background:0", "Sprite:0", "DrawTextBoxed:1"};
  const std::vector<std::string> none;
  const struct {
    const char* what;
    const char* steps;
    std::vector<std::vector<std::string>> shown;
  } cases[] = {
      {"level frames", "LPLP", {level, level}},
      {"a screen left at the end of its frame (a level change, a rescue)", "LPLAAEPLP", {level, a, a, a, level}},
      {"a screen left in the middle of its frame (a pickup)", "LPLAEHPLP", {level, a, a, level}},
      {"two screens one after the other (the welcome screens)", "AEBEPLP", {a, b, b, level}},
      {"two screens in one frame", "LPLAEHBEHPLP", {level, a, b, b, level}},
      {"a frame step with nothing drawn, away from screens", "LPPLP", {level, none, level}},
  };
  for (const auto& k : cases) {
    // The cases run on in one engine without a reset. Each ends with a whole level frame, so no
    // story screen is left over for the next.
    for (const char* step = k.steps; *step; ++step) draw(*step);
    std::vector<std::vector<std::string>> frames;
    for (const auto& f : qv::headless::take_presented()) frames.push_back(shown(f));
    EXPECT_EQ(frames, k.shown) << k.what << " (" << k.steps << ")";
  }
  int tiles = 0;
  for (const auto& call : qv::headless::take_calls()) tiles += call.is("DrawTiled");
  // One tile for each L in the steps: 2 + 3 + 3 + 1 + 3 + 2 = 14, including those whose frame was
  // replaced by a screen.
  EXPECT_EQ(tiles, 14) << "the call record keeps the drawing no frame showed";
}

TEST_F(EngineFrame, PanelsCoverTheScreenAndLinePanelsStackDownwards) {
  // As a story screen lays out its lines: a screen panel, then line panels inside it.
  Panel(1, 0, 150, 100, 1280, 720, 2, 2);
  // GetGUICoord answers for the panel made last, so the screen panel's x, y, width and height must
  // be copied before the first line panel replaces them.
  float screen[4] = {GetGUICoord(0), GetGUICoord(1), GetGUICoord(2), GetGUICoord(3)};
  EXPECT_FLOAT_EQ(GetGUICoord(4), 1280);
  EXPECT_FLOAT_EQ(GetGUICoord(5), 720);
  float last_y = -1;
  for (int line = 0; line < 14; ++line) {
    // All fourteen calls pass the same offset and size and differ only in their number, so the
    // growing y comes from the stacking inside panel 1.
    Panel(2 + line, 1, 10, 5, 300, 35, 1, 4);
    float x = GetGUICoord(0), y = GetGUICoord(1), w = GetGUICoord(2), h = GetGUICoord(3);
    EXPECT_GE(x, screen[0]);
    EXPECT_GT(y, last_y);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_LE(y + h, screen[1] + screen[3]) << "line " << line << " leaves the screen panel";
    EXPECT_LE(x + w, 1280);
    last_y = y;
  }
  // The second argument is the parent, and 99 was not made in this frame.
  EXPECT_THROW(Panel(30, 99, 0, 0, 1, 1, 2, 2), std::runtime_error);
  EngineProcess();
  EXPECT_THROW(Panel(3, 1, 0, 0, 1, 1, 2, 2), std::runtime_error) << "panels last one frame";
}

TEST_F(EngineFrame, HeapFigureGrows) {
#ifndef QV_SANITIZE
  uint64_t before = qv::engine::heap_total_bytes();
  auto* block = new char[1 << 20];
  block[0] = 1;
  // At least and not exactly 1048576 bytes more, since other allocations may be counted too. The
  // figure is read before the block is freed, so the check does not depend on whether freeing
  // lowers it.
  EXPECT_GE(qv::engine::heap_total_bytes(), before + (1 << 20));
  delete[] block;
#else
  // In a sanitizer build the figure is expected to be 0, so callers cannot take it as a measure
  // there.
  EXPECT_EQ(qv::engine::heap_total_bytes(), 0u);
#endif
}

}  // namespace
