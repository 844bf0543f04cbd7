#include "qv/headless.h"

#include "engine_state.h"

namespace qv::headless {

void reset() { qv::eng::reset_engine(true, true); }

void reset_window() {
  qv::eng::reset_engine(false, true);
  qv::eng::engine().headless = false;
}

void set_script(const std::string& text) { qv::eng::engine().script = qv::eng::InputScript::parse(text); }

void set_frame_limit(int64_t n) { qv::eng::engine().frame_limit = n; }

void set_recording(bool on) { qv::eng::engine().recording = on; }

std::vector<Call> take_calls() {
  std::vector<Call> out;
  out.swap(qv::eng::engine().calls);
  return out;
}

void set_presented_record(bool on) {
  auto& e = qv::eng::engine();
  e.keep_presented = on;
  e.queued.clear();
}

std::vector<std::vector<Call>> take_presented() {
  std::vector<std::vector<Call>> out;
  out.swap(qv::eng::engine().presented);
  return out;
}

int64_t frame() { return qv::eng::engine().frame; }

int64_t music_starts() { return qv::eng::engine().music_starts; }

}  // namespace qv::headless
