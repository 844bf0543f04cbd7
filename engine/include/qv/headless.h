// In-process controls of the engine for tests: run the game (or engine calls) with the
// headless back end, feed it scripted input and read back what it was asked to do.
//
// Typical use:
//   qv::headless::reset();                    // fresh engine, headless back end
//   qv::headless::set_script("3 tap Enter\n10 close\n");
//   ... run the game or call engine functions ...
//   for (const auto& c : qv::headless::take_calls()) if (c.is("Sprite")) ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::headless {

// One recorded engine call: the function's name and its arguments in order, integer
// arguments (ids, handles, modes, colours) in `ints`, floating ones in `floats`, a text
// argument in `text`. `layer` is the current layer at the call, `screen` whether drawing
// made there lands in screen space. `frame` is the number of EngineProcess calls before it.
struct Call {
  const char* fn = "";
  int64_t ints[4] = {0, 0, 0, 0};
  int n_ints = 0;
  double floats[13] = {};
  int n_floats = 0;
  std::string text;
  int32_t layer = 0;
  bool screen = false;
  int64_t frame = 0;
  // Text in a presented frame of the window back end: the box its letters cover (x, y,
  // width, height; screen pixels, or world pixels for text drawn in world space). Zero
  // everywhere else (the headless back end measures no text).
  float ink[4] = {0, 0, 0, 0};

  bool is(std::string_view name) const { return name == fn; }
  int64_t i(int k) const { return ints[k]; }
  double f(int k) const { return floats[k]; }
};

// Drops every engine state (resources, fonts, bodies, materials, rules, settings, input,
// the call record, the frame counter) and selects the headless back end, whatever the
// environment says. Call it first in every test that uses the engine.
void reset();

// As reset(), but selects the window back end (needs a display; for the one windowed test).
void reset_window();

// Scripted input, in the format of README.md ("Input script"); replaces the current
// script. Throws std::runtime_error naming the line on a malformed script.
void set_script(const std::string& text);

// Input set by a test while the game runs, for players that react to what they see:
// the callback is called in every EngineProcess, after the script's events of that
// frame, and its keys and buttons stay as it leaves them (a key pressed in one call
// reads "went down" in that frame only). Key and button numbers as in the script.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  virtual void key(int code, bool down) = 0;
  virtual void button(int button, bool down) = 0;
  virtual void cursor(float x, float y) = 0;
};
// `frame` is the number of the EngineProcess being made (from 1). An empty function
// removes the callback; reset() removes it too.
void set_frame_input(std::function<void(int64_t frame, FrameInput& input)> callback);

// Close request from frame n on (0: none). The same as QV_FRAME_LIMIT.
void set_frame_limit(int64_t n);

// Which calls are recorded: every engine function (default after reset()), or none.
void set_recording(bool on);

// The calls recorded since the last take, in call order; the record is emptied.
// EngineProcess itself is recorded, so frames can be told apart.
std::vector<Call> take_calls();

// The record of presented frames (off after reset(); needs recording on): every
// EngineProcess closes one frame, holding the drawing calls whose pictures that frame
// shows, bottom to top as the window back end draws them (backgrounds, then layer by
// layer, each in call order). The first step after a story screen shows the screen's
// last frame again (README, "Engine behaviour in brief").
void set_presented_record(bool on);
std::vector<std::vector<Call>> take_presented();

// Number of EngineProcess calls since reset().
int64_t frame();

// Number of tracks the back end was asked to start since reset(): Music with a track
// other than the one asked for last.
int64_t music_starts();

}  // namespace qv::headless
