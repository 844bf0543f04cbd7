// Keyboard and mouse state of one frame, fed by window events or by an input script.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::eng {

class InputState {
 public:
  static constexpr int kKeys = 128;
  void begin_frame();  // a new frame: "went down" marks are cleared
  void key(int code, bool down);
  void button(int b, bool down);
  void cursor(float x, float y) { mx_ = x, my_ = y; }
  void request_close() { close_ = true; }

  int32_t key_state(int32_t code) const;
  int32_t mouse_state(int32_t b) const;
  float mouse(int32_t axis) const { return axis == 0 ? mx_ : axis == 1 ? my_ : 0.f; }
  bool close_requested() const { return close_; }

 private:
  std::array<bool, kKeys> down_{}, went_{};
  std::array<bool, 2> bdown_{}, bwent_{};
  float mx_ = 0, my_ = 0;
  bool close_ = false;
};

// A replayable input script (format in README.md).
class InputScript {
 public:
  static InputScript parse(const std::string& text);  // throws naming the bad line
  // Applies the events of frame `n` (1-based: the n-th EngineProcess).
  void apply(int64_t n, InputState& in);
  bool empty() const { return events_.empty(); }
  // Every event has been applied: nothing more will come from the script.
  bool used_up() const { return next_ >= events_.size(); }

 private:
  struct Event {
    int64_t frame;
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Cursor, Close } kind;
    int code;
    float x, y;
  };
  std::vector<Event> events_;  // sorted by frame
  size_t next_ = 0;
};

}  // namespace qv::eng
