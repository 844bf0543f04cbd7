/*
 * Lets a test replace the engine, feed it input and collect what it recorded. The setters act on
 * the current engine, so they must follow a reset, which discards the old engine with its
 * callback, script and records.
 */
#include "qv/headless.h"

#include "engine_state.h"

#include <utility>

namespace qv::eng {

namespace {

// Lives only during one callback call, so the callback must not keep the reference.
class StateInput final : public qv::headless::FrameInput {
 public:
  explicit StateInput(InputState& in) : in_(in) {}
  void key(int code, bool down) override { in_.key(code, down); }
  void button(int b, bool down) override { in_.button(b, down); }
  void cursor(float x, float y) override { in_.cursor(x, y); }

 private:
  InputState& in_;
};

}  // namespace

void apply_frame_input(Engine& e) {
  StateInput in(e.input);
  // A copy: the callback may replace itself.
  const auto callback = e.frame_input;
  // An empty std::function throws here, so frame_input must be set.
  callback(e.frame, in);
}

}  // namespace qv::eng

namespace qv::headless {

void reset() { qv::eng::reset_engine(true, true); }

void reset_window() {
  qv::eng::reset_engine(false, true);
  // Overrides a headless choice made in the environment.
  qv::eng::engine().headless = false;
}

void set_script(const std::string& text) { qv::eng::engine().script = qv::eng::InputScript::parse(text); }

void set_frame_input(std::function<void(int64_t, FrameInput&)> callback) {
  qv::eng::engine().frame_input = std::move(callback);
}

void set_frame_limit(int64_t n) { qv::eng::engine().frame_limit = n; }

void set_recording(bool on) {
  auto& e = qv::eng::engine();
  e.recording = on;
  // Otherwise tiles could still take the short way past the record.
  e.quiet_tileset_frames = 0;
}

std::vector<Call> take_calls() {
  std::vector<Call> out;
  out.swap(qv::eng::engine().calls);
  return out;
}

void set_presented_record(bool on) {
  auto& e = qv::eng::engine();
  e.keep_presented = on;
  // Frames already presented stay until taken.
  e.queued.clear();
  e.shown.clear();
}

std::vector<std::vector<Call>> take_presented() {
  std::vector<std::vector<Call>> out;
  out.swap(qv::eng::engine().presented);
  return out;
}

int64_t frame() { return qv::eng::engine().frame; }

int64_t music_starts() { return qv::eng::engine().music_starts; }

}  // namespace qv::headless
