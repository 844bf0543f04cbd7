// Start-up, settings, the frame step, raw resources, fonts, music and input.
#include "engine/engine.h"
#include "engine_state.h"
#include "window_backend.h"

#include <SFML/System/Err.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

using qv::eng::engine;

namespace {

// The media library tells its own reason on standard error, before the game's
// report: while it loads pictures and fonts, it keeps quiet, so the message that
// names the file comes first.
struct QuietMediaLibrary {
  std::streambuf* kept = sf::err().rdbuf(nullptr);
  ~QuietMediaLibrary() { sf::err().rdbuf(kept); }
};

}  // namespace

extern "C" {

void EngineSet(int32_t id, int32_t value) {
  auto& e = engine();
  e.record("EngineSet", {id, value}, {});
  e.settings[id] = value;
  if (e.physics_world) {
    if (id == 11) e.physics_world->set_gravity(value / 1000.0);
    if (id == 12) e.physics_world->set_damping_per_step(value / 1000.0);
  }
}

int32_t EngineGet(int32_t id) {
  auto& e = engine();
  switch (id) {
    case 1:
    case 100: return qv::eng::kScreenW;
    case 2:
    case 101: return qv::eng::kScreenH;
    default: return e.setting(id, 0);
  }
}

void EngineInit(const char* folder) {
  auto& e = engine();
  e.record("EngineInit", {}, {}, folder ? folder : "");
  if (!folder) throw std::runtime_error("EngineInit: no resource container named");
  if (e.started) throw std::runtime_error("EngineInit: the engine is already started");
  {
    // Pictures that are none are named by the container; the headless back end
    // shows no picture: it checks each one whole and keeps its size.
    const QuietMediaLibrary quiet;
    e.res = qv::eng::open_container(folder, e.headless ? qv::eng::Pixels::checked : qv::eng::Pixels::kept);
  }
  if (!e.headless) {
    e.window = std::make_unique<qv::eng::WindowBackend>(*e.res);
    qv::eng::drop_pixels(*e.res);
  }
  e.started = true;
}

void EngineProcess() {
  auto& e = engine();
  e.record("EngineProcess", {}, {});
  if (e.end_when_stalled && !e.window && e.frame_limit == 0 && e.script.used_up() && !e.input.close_requested() &&
      e.world_still())
    throw std::runtime_error("headless run: after frame " + std::to_string(e.frame) + " a story screen waits for a key" +
                             ", but the input script (QV_INPUT_SCRIPT) has run out and no QV_FRAME_LIMIT is set; "
                             "end the script with a close line (\"<frame> close\") or set QV_FRAME_LIMIT");
  ++e.frame;
  const bool whole = e.whole_frame_queued();
  if (e.window) {
    e.window->present(e.input, whole, e.frame == e.screenshot_frame, e.screenshot_file);
  } else {
    e.input.begin_frame();
  }
  e.close_presented_frame(whole);
  // A script drives the window too (on top of the real keyboard), so screenshots of
  // scripted play can be taken under a virtual display.
  e.script.apply(e.frame, e.input);
  if (e.frame_input) qv::eng::apply_frame_input(e);
  if (e.frame_limit > 0 && e.frame >= e.frame_limit) e.input.request_close();
  e.panels.clear();
  e.last_panel = {};
  double speed = e.setting(9, 1000) / 1000.0;
  if (e.physics_world) e.physics_world->step(speed > 0 ? speed / 60.0 : 0.0);
}

const void* RawResource(int32_t res, int32_t* size) {
  auto& e = engine();
  e.record("RawResource", {res}, {});
  const auto& raw = e.container("RawResource").raw;
  auto it = raw.find(res);
  if (it == raw.end()) throw std::runtime_error("raw resource " + std::to_string(res) + " is not in the resource container");
  if (size) *size = static_cast<int32_t>(it->second.size());
  static const char empty = 0;
  return it->second.empty() ? &empty : it->second.data();
}

const char* RawResourceFile(int32_t res) {
  auto& e = engine();
  e.record("RawResourceFile", {res}, {});
  const auto& files = e.container("RawResourceFile").raw_files;
  auto it = files.find(res);
  if (it == files.end())
    throw std::runtime_error("raw resource " + std::to_string(res) + " is not in the resource container");
  return it->second.c_str();
}

int32_t FontCreate(int32_t res, int32_t size, uint32_t colour, int32_t style, float sx, float sy) {
  auto& e = engine();
  e.record("FontCreate", {res, size, colour, style}, {sx, sy});
  const auto& files = e.container("FontCreate").fonts;
  auto it = files.find(res);
  if (it == files.end()) throw std::runtime_error("font " + std::to_string(res) + " is not in the resource container");
  if (size < 1 || size > 1000) throw std::runtime_error("FontCreate: size " + std::to_string(size) + " outside 1..1000");
  if (!std::isfinite(sx) || !std::isfinite(sy)) throw std::runtime_error("FontCreate: scale is not a finite number");
  auto& loaded = e.font_files[res];
  if (!loaded) {
    auto f = std::make_shared<sf::Font>();
    const QuietMediaLibrary quiet;
    if (!f->loadFromMemory(it->second.data(), it->second.size()))
      throw std::runtime_error("resource container: font " + std::to_string(res) + " file " +
                               e.container("FontCreate").font_files.at(res).string() + " is not a readable font file");
    loaded = f;
  }
  e.fonts.push_back({res, size, style, colour, sx, sy, loaded});
  return static_cast<int32_t>(e.fonts.size());
}

void Music(int32_t track, float volume) {
  auto& e = engine();
  e.record("Music", {track}, {volume});
  if (track >= 0 && !e.container("Music").music.count(track))
    throw std::runtime_error("music " + std::to_string(track) + " is not in the resource container");
  // A track already asked for is not started again, whatever the device made of it:
  // the last story screens ask for theirs in every pass.
  if (track == e.music_track) return;
  if (e.window) e.window->music(track, volume, *e.res);
  if (track >= 0) ++e.music_starts;
  e.music_track = track;
}

int32_t KeyState(int32_t key) { return engine().input.key_state(key); }
int32_t MouseState(int32_t button) { return engine().input.mouse_state(button); }
float MouseGet(int32_t axis) { return engine().input.mouse(axis); }

}  // extern "C"
