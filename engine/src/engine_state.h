// The engine's whole state: settings, resources, fonts, input, view, panels, physics and
// the back end. One instance; the C functions of engine.h work on it.
#pragma once

#include "input.h"
#include "physics_world.h"
#include "resources.h"
#include "qv/headless.h"

#include <SFML/Graphics/Font.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::eng {

class WindowBackend;

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;

struct View {
  float x = 0, y = 0, zoom_x = 1, zoom_y = 1, rotation = 0;
};

struct LineStyle {
  float width = 1;
  uint32_t pattern = 0xFFFFFFFF;
  float scale = 1;
};

struct Font {
  int32_t res = 0, size = 0, style = 0;
  uint32_t colour = 0;
  float sx = 1, sy = 1;
  std::shared_ptr<sf::Font> font;
};

struct PanelBox {
  float ox = 0, oy = 0, ow = 0, oh = 0;  // outer box
  float ix = 0, iy = 0, iw = 0, ih = 0;  // inner box (padding taken off)
  float flow_x = 0, flow_y = 0;          // where the next stacked child goes
};

struct Engine {
  Engine();
  ~Engine();

  bool headless = false;
  bool started = false;
  bool recording = false;
  std::map<int32_t, int32_t> settings;
  std::optional<Container> res;
  std::map<int32_t, std::shared_ptr<sf::Font>> font_files;
  std::vector<Font> fonts;  // handle = index + 1

  InputState input;
  InputScript script;
  std::function<void(int64_t, qv::headless::FrameInput&)> frame_input;  // tests only
  int64_t frame = 0;
  int64_t frame_limit = 0;
  int64_t screenshot_frame = 0;
  std::string screenshot_file = "screenshot.png";
  // A headless run started from the environment ends with a message, instead of
  // spinning for ever, once nothing can press the key a story screen waits for.
  bool end_when_stalled = false;

  int32_t layer = 0;
  View view;
  LineStyle line;
  std::map<int32_t, PanelBox> panels;
  PanelBox last_panel;

  int32_t music_track = -1;  // the track last asked for; -1 while silent
  int64_t music_starts = 0;   // tracks handed to the back end to start
  std::unique_ptr<PhysicsWorld> physics_world;
  std::unique_ptr<WindowBackend> window;
  std::vector<qv::headless::Call> calls;
  // The record of presented frames (tests only): drawing queued since the last frame step,
  // and the frames presented.
  bool keep_presented = false;
  std::vector<qv::headless::Call> queued;
  std::vector<std::vector<qv::headless::Call>> presented;
  std::vector<qv::headless::Call> shown;  // the last story screen's frame presented

  // Whether the last frame step was a story screen's (the world standing still).
  bool last_step_on_screen = false;

  int32_t setting(int32_t id, int32_t fallback) const;
  // World speed 0 is set only while a story screen is up.
  bool world_still() const { return setting(9, 1000) == 0; }
  bool screen_space(int32_t at_layer) const { return at_layer >= 100 || world_still(); }
  PhysicsWorld& physics();
  const Container& container(const char* fn) const;
  const Font& font(int32_t handle, const char* fn) const;

  // Every engine call passes here; with recording off (the game's case) it must cost no more than the test.
  void record(const char* fn, std::initializer_list<int64_t> ints, std::initializer_list<double> floats,
              const char* text = nullptr) {
    if (recording) [[unlikely]]
      store_call(fn, ints, floats, text);
  }
  void store_call(const char* fn, std::initializer_list<int64_t> ints, std::initializer_list<double> floats,
                  const char* text);

  // A story screen's picture starts afresh: what the interrupted frame queued before it
  // (the level, the HUD) is not shown with the screen.
  void drop_queued();
  // Whether the drawing queued for this frame step is a whole frame; notes the step.
  bool whole_frame_queued();
  // The frame step's presentation, as the record of presented frames sees it: the
  // queue when it is a whole frame, else the last whole frame again.
  void close_presented_frame(bool whole);

  // The last tileset DrawTiled looked up; the container does not change once loaded.
  int32_t last_tileset_id = 0;
  const Tileset* last_tileset = nullptr;
  // DrawTiled's short way: the tileset of the last tile that went the whole way and its
  // frame count, set only while nothing records and there is no window (0 frames
  // otherwise, which no tile passes). Turning recording on clears it.
  int32_t quiet_tileset_id = 0;
  uint32_t quiet_tileset_frames = 0;
};

namespace detail {
// The engine in use, kept beside its owner so that engine() is one load on every call.
extern Engine* current;
Engine& first_engine();
}  // namespace detail

inline Engine& engine() {
  if (detail::current) [[likely]]
    return *detail::current;
  return detail::first_engine();
}

// Calls the test's per-frame input callback on the engine's input (headless.cpp).
void apply_frame_input(Engine& e);

// Replaces the engine by a fresh one; `headless` forces the headless back end.
void reset_engine(bool headless, bool recording);

}  // namespace qv::eng
