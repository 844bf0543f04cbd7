// The colour text parser against a plain second reading of the same rules:
// blanks around, an optional "+", prefixes 0x / 0o / 0b, digits of the base
// only, at most 4294967295.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ecs/error.h"
#include "fuzz_support.h"
#include "game/config.h"

namespace {

// Reads the text independently and compares the outcome with parse_uint32_text, in both
// directions: a value must match, and a refusal must come where this reading has none. Any
// disagreement aborts through fuzz::fail. An exception other than ECS::Error is not caught.
std::optional<uint32_t> expected(const std::string& t) {
  const std::string blanks = " \t\n\v\f\r";
  const size_t b = t.find_first_not_of(blanks);
  if (b == std::string::npos) return std::nullopt;
  std::string s = t.substr(b, t.find_last_not_of(blanks) - b + 1);
  if (s[0] == '+') s.erase(0, 1);
  unsigned base = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    s.erase(0, 2);
  }
  // Nothing left after the sign or prefix, as in "+" or "0x", is no number.
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (const char c : s) {
    // 99 exceeds every base, so a character that is no digit is refused below.
    unsigned d = 99;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    if (d >= base) return std::nullopt;
    v = v * base + d;
    // Checked after each digit, so v stays far below 64-bit overflow however long the text.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<uint32_t> want = expected(text);
  try {
    const uint32_t got = parse_uint32_text(text);
    if (!want || *want != got) fuzz::fail("accepted with " + std::to_string(got), text);
  } catch (const ECS::Error& e) {
    if (want) fuzz::fail("refused, should give " + std::to_string(*want), text);
    // c_str() ends the expected message at the first zero byte of the input, as what() does.
    if (std::string(e.what()) != ("Invalid UInt32: " + text).c_str()) fuzz::fail(std::string("message: ") + e.what(), text);
  }
  return 0;
}
