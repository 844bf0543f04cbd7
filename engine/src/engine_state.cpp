#include "engine_state.h"

#include "file_read.h"
#include "window_backend.h"
#include "qv/shutdown.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace qv::eng {
namespace {

// Owns the engine; `detail::current` follows it and never outlives it.
struct Slot {
  std::unique_ptr<Engine> engine;
  ~Slot() { drop(); }
  void drop() {
    detail::current = nullptr;
    engine.reset();
  }
  Engine& make() {
    engine = std::make_unique<Engine>();
    detail::current = engine.get();
    return *engine;
  }
};

Slot& slot() {
  static Slot s;
  return s;
}

// A frame number from 0 up; empty or unset is 0 (no such frame). Out of range is
// an error too: a limit read as the largest number would never come.
int64_t env_number(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return 0;
  const char* end = v + std::strlen(v);
  int64_t n = 0;
  const auto [ptr, ec] = std::from_chars(v, end, n);
  if (ec != std::errc() || ptr != end || n < 0)
    throw std::runtime_error(std::string("engine setting ") + name + "=\"" + v +
                             "\" is not a frame number from 0 to " +
                             std::to_string(std::numeric_limits<int64_t>::max()));
  return n;
}

// The whole script file. Scripts of whole played games run to a few megabytes.
std::string read_script(const char* file) {
  const std::vector<char> bytes =
      read_whole_file(file, FileLimit{64 << 20, "an input script"}, std::string("input script ") + file + " (QV_INPUT_SCRIPT)");
  return std::string(bytes.begin(), bytes.end());
}

bool is_drawing(const char* fn) {
  for (const char* d : {"Sprite", "DrawTiled", "Background", "TexturedTriangle", "Line", "DrawText", "DrawTextBoxed",
                        "DebugPhysicsRender"})
    if (std::strcmp(fn, d) == 0) return true;
  return false;
}

}  // namespace

Engine::Engine() {
  // The engine's own settings come from the environment; the game reads none.
  const char* backend = std::getenv("QV_BACKEND");
  std::string b = backend ? backend : "window";
  if (b == "headless") {
    headless = true;
  } else if (b != "window" && !b.empty()) {
    throw std::runtime_error("engine setting QV_BACKEND=\"" + b + "\": expected window or headless");
  }
  if (const char* file = std::getenv("QV_INPUT_SCRIPT"); file && *file) {
    script = InputScript::parse(read_script(file));
  }
  frame_limit = env_number("QV_FRAME_LIMIT");
  screenshot_frame = env_number("QV_SCREENSHOT_FRAME");
  if (const char* f = std::getenv("QV_SCREENSHOT_FILE"); f && *f) screenshot_file = f;
  end_when_stalled = headless;
}

// The window (and its music) goes first: its text batches point into the fonts, and
// the media library's audio and error stream must still be there when it closes.
Engine::~Engine() {
  window.reset();
  physics_world.reset();
  fonts.clear();
  font_files.clear();
}

Engine* detail::current = nullptr;

Engine& detail::first_engine() {
  Slot& s = slot();
  return s.engine ? *s.engine : s.make();
}

void reset_engine(bool headless, bool recording) {
  Slot& s = slot();
  s.drop();
  Engine* e = &s.make();
  e->end_when_stalled = false;  // in-process tests drive the frames themselves
  if (headless) {
    e->headless = true;
    e->script = InputScript();
    e->frame_limit = 0;
    e->screenshot_frame = 0;
  }
  e->recording = recording;
}

int32_t Engine::setting(int32_t id, int32_t fallback) const {
  auto it = settings.find(id);
  return it == settings.end() ? fallback : it->second;
}

PhysicsWorld& Engine::physics() {
  if (!physics_world) {
    physics_world = std::make_unique<PhysicsWorld>();
    physics_world->set_gravity(setting(11, 0) / 1000.0);
    physics_world->set_damping_per_step(setting(12, 1000) / 1000.0);
  }
  return *physics_world;
}

const Container& Engine::container(const char* fn) const {
  if (!res) throw std::runtime_error(std::string(fn) + ": the engine is not started (EngineInit first)");
  return *res;
}

const Font& Engine::font(int32_t handle, const char* fn) const {
  if (handle < 1 || static_cast<size_t>(handle) > fonts.size())
    throw std::runtime_error(std::string(fn) + ": no font " + std::to_string(handle));
  return fonts[static_cast<size_t>(handle - 1)];
}

void Engine::store_call(const char* fn, std::initializer_list<int64_t> ints, std::initializer_list<double> floats,
                        const char* text) {
  qv::headless::Call c;
  c.fn = fn;
  for (int64_t v : ints)
    if (c.n_ints < 4) c.ints[c.n_ints++] = v;
  for (double v : floats)
    if (c.n_floats < 13) c.floats[c.n_floats++] = v;
  if (text) c.text = text;
  c.layer = layer;
  c.screen = screen_space(layer);
  c.frame = frame;
  if (keep_presented && is_drawing(fn)) queued.push_back(c);
  calls.push_back(std::move(c));
}

void Engine::drop_queued() {
  queued.clear();
  if (window) window->drop_queued();
}

// A frame of the game begins with its frame step, so what is queued at a step is one
// whole frame: everything drawn since the step before. A story screen breaks the rule:
// it runs frame steps of its own from inside a frame, with the world standing still,
// and draws each of its frames whole. The first step after it (the world moving again)
// finds only what the interrupted frame drew after the screen closed: nothing after a
// level change or a rescue, the rest of the frame after a pickup. That is no whole
// picture, so the last whole one, the screen's, is shown once more; the step after it
// has a whole frame of the level again.
bool Engine::whole_frame_queued() {
  const bool on_screen = world_still();
  const bool whole = on_screen || !last_step_on_screen;
  last_step_on_screen = on_screen;
  return whole;
}

void Engine::close_presented_frame(bool whole) {
  if (!keep_presented) return;
  if (whole) {
    // The window back end draws the backgrounds first, then the layers in rising order.
    auto depth = [](const qv::headless::Call& c) { return c.is("Background") ? INT_MIN : c.layer; };
    std::stable_sort(queued.begin(), queued.end(),
                     [&](const qv::headless::Call& a, const qv::headless::Call& b) { return depth(a) < depth(b); });
    // Only a story screen's frame can be needed again (whole_frame_queued has just
    // noted this step): the level's frames go to the record uncopied.
    if (last_step_on_screen) shown = queued;
    presented.push_back(std::move(queued));
  } else {
    presented.push_back(shown);
  }
  queued.clear();
}

}  // namespace qv::eng

namespace qv {

void shutdown() { eng::slot().drop(); }

}  // namespace qv
