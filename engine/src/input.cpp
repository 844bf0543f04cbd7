/*
 * Tracks which keys and mouse buttons are held or newly pressed, and plays scripted input into
 * that state. InputScript::parse turns text into events sorted by frame, and apply passes those
 * that are due to the InputState methods. begin_frame must run before a frame's input arrives,
 * since it wipes the marks of new presses. A script line that can't be read stops the parse with
 * an error giving its number.
 */
#include "input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <stdexcept>

namespace qv::eng {

// Only the new-press marks go; what is held stays held, and so does a close request.
void InputState::begin_frame() {
  went_.fill(false);
  bwent_.fill(false);
}

void InputState::key(int code, bool down) {
  if (code < 0 || code >= kKeys) return;
  // A repeated down for a key already held is no new press; it needs an up in between.
  if (down && !down_[code]) went_[code] = true;
  down_[code] = down;
}

void InputState::button(int b, bool down) {
  if (b < 0 || b > 1) return;
  if (down && !bdown_[b]) bwent_[b] = true;
  bdown_[b] = down;
}

int32_t InputState::key_state(int32_t code) const {
  // Code -1 asks for the close request, so it is answered before the range check would turn it
  // into 0.
  if (code == -1) return close_ ? 2 : 0;
  if (code < 0 || code >= kKeys) return 0;
  // The mark is tested before the held state, so a key pressed and let go within one frame still
  // reads 2 once. A key held since an earlier frame reads 1.
  return went_[code] ? 2 : down_[code] ? 1 : 0;
}

int32_t InputState::mouse_state(int32_t b) const {
  if (b < 0 || b > 1) return 0;
  return bwent_[b] ? 2 : bdown_[b] ? 1 : 0;
}

namespace {

// Key names accepted besides numbers; the numbers are the engine's key codes.
int key_code(const std::string& word) {
  static const std::map<std::string, int> names = {
      {"Escape", 36}, {"Space", 57}, {"Enter", 58}, {"Backspace", 59}, {"Tab", 60},
      {"Left", 71},   {"Right", 72}, {"Up", 73},    {"Down", 74},      {"F1", 85},
      {"F2", 86},     {"F3", 87},    {"F4", 88}};
  // Letters count from A as 0 in either case, so both q and Q give 16. A single digit is no letter
  // and is read as a key code below.
  if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0])))
    return std::toupper(static_cast<unsigned char>(word[0])) - 'A';
  if (auto it = names.find(word); it != names.end()) return it->second;
  size_t used = 0;
  int v = std::stoi(word, &used);
  // stoi stops at the first character it can't use: "12x" gives 12 with two characters used, and
  // the length test refuses it.
  if (used != word.size() || v < 0 || v >= InputState::kKeys) throw std::invalid_argument(word);
  return v;
}

int button_code(const std::string& word) {
  if (word == "left" || word == "0") return 0;
  if (word == "right" || word == "1") return 1;
  throw std::invalid_argument(word);
}

// The line as the message shows it: quoted, control bytes and quotes escaped (a NUL
// would end the message early), and cut after a screenful.
std::string quoted_excerpt(const std::string& line) {
  constexpr size_t kShown = 80;
  std::string out = "\"";
  for (size_t i = 0; i < line.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      // The high half of the byte, then the low: byte 0x1b is written as \x1b.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  // The limit counts bytes of the line, not the escaped text: a line of 100 bytes ends with "(20
  // more bytes)".
  if (line.size() > kShown) out += " (" + std::to_string(line.size() - kShown) + " more bytes)";
  return out;
}

}  // namespace

namespace {

// White space as a stream in the classic locale reads it.
bool separates(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first `n` words of a line and whether more follow, split as a stream would split
// them. Scripts run to hundreds of thousands of lines: a stream per line (with its
// locale look-ups) cost more than the rest of the reading.
struct Words {
  // Four is the longest command: frame, cursor, x and y. Words not found stay empty, which parse
  // relies on when it tests its arguments.
  static constexpr size_t n = 4;
  std::string word[n];
  size_t count = 0;
  bool more = false;

  explicit Words(std::string_view line) {
    size_t i = 0;
    while (true) {
      while (i < line.size() && separates(line[i])) ++i;
      if (i == line.size()) return;
      size_t end = i;
      while (end < line.size() && !separates(line[end])) ++end;
      // Tested only once a fifth word is found, so trailing blanks do not count as more.
      if (count == n) {
        more = true;
        return;
      }
      word[count++].assign(line.substr(i, end - i));
      i = end;
    }
  }
};

}  // namespace

InputScript InputScript::parse(const std::string& text) {
  InputScript s;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    std::string line = text.substr(start, stop - start);
    start = stop + 1;
    // Blank and comment lines are counted too, so the number in a message matches the file.
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const Words words(line);
    if (words.count == 0) continue;
    const std::string& frame_word = words.word[0];
    const std::string& cmd = words.word[1];
    const std::string& a = words.word[2];
    const std::string& b = words.word[3];
    auto bad = [&](const std::string& why) {
      return std::runtime_error("input script line " + std::to_string(number) + ": " + why + ": " + quoted_excerpt(line));
    };
    try {
      size_t used = 0;
      long long frame = std::stoll(frame_word, &used);
      if (used != frame_word.size() || frame < 1) throw bad("frame must be a number from 1");
      if (words.count < 2) throw bad("command missing");
      if (words.more) throw bad("too many words");
      auto add = [&](int64_t f, Event::Kind k, int code = 0, float x = 0, float y = 0) {
        s.events_.push_back({f, k, code, x, y});
      };
      // A tap or click lets go one frame later, which the last frame number has not.
      auto frame_after = [&] {
        long long next = 0;
        // Fails only for a tap or click on the largest frame number; a plain up or down there is
        // accepted.
        if (__builtin_add_overflow(frame, 1LL, &next)) throw bad("no frame after this one to let go in");
        return next;
      };
      if (cmd == "down" || cmd == "up" || cmd == "tap") {
        if (a.empty() || !b.empty()) throw bad("expected one key");
        int k = key_code(a);
        if (cmd != "up") add(frame, Event::KeyDown, k);
        // "5 tap Space" becomes key 57 down at frame 5 and up at frame 6.
        if (cmd != "down") add(cmd == "tap" ? frame_after() : frame, Event::KeyUp, k);
      } else if (cmd == "mousedown" || cmd == "mouseup" || cmd == "click") {
        if (a.empty() || !b.empty()) throw bad("expected one mouse button");
        int k = button_code(a);
        if (cmd != "mouseup") add(frame, Event::ButtonDown, k);
        if (cmd != "mousedown") add(cmd == "click" ? frame_after() : frame, Event::ButtonUp, k);
      } else if (cmd == "cursor") {
        if (a.empty() || b.empty()) throw bad("expected x and y");
        add(frame, Event::Cursor, 0, std::stof(a), std::stof(b));
      } else if (cmd == "close") {
        if (!a.empty()) throw bad("close takes nothing");
        add(frame, Event::Close);
      } else {
        throw bad("unknown command " + quoted_excerpt(cmd));
      }
    } catch (const std::logic_error&) {
      // Number and name conversions throw logic errors, which gain the line number here. The
      // errors made by bad are runtime errors and pass this handler unchanged.
      throw bad("bad number or key");
    }
  }
  // Stable, so events of one frame keep script order. With "5 tap A" then "6 tap A", frame 6 gets
  // the up before the down; the other way round, the second press would be lost on a key still
  // held.
  std::stable_sort(s.events_.begin(), s.events_.end(),
                   [](const Event& x, const Event& y) { return x.frame < y.frame; });
  return s;
}

void InputScript::apply(int64_t n, InputState& in) {
  // next_ carries on from the last call, so an event is delivered once, and events of skipped
  // frame numbers are caught up. Stopping at the first later event relies on the sort in parse.
  while (next_ < events_.size() && events_[next_].frame <= n) {
    const Event& e = events_[next_++];
    switch (e.kind) {
      case Event::KeyDown: in.key(e.code, true); break;
      case Event::KeyUp: in.key(e.code, false); break;
      case Event::ButtonDown: in.button(e.code, true); break;
      case Event::ButtonUp: in.button(e.code, false); break;
      case Event::Cursor: in.cursor(e.x, e.y); break;
      case Event::Close: in.request_close(); break;
    }
  }
}

}  // namespace qv::eng
