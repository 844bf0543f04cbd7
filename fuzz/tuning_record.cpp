// The tuning record reader: any bytes either give a record or fail with one of
// its positioned messages; the colour text of a record read is then either a
// number or "Invalid UInt32: " and the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ecs/error.h"
#include "fuzz_support.h"
#include "game/config.h"

namespace {

bool known_key(std::string_view key) {
#define QV_FUZZ_KEY(name, type, kind) \
  if (key == #name) return true;
  QV_GAME_CONFIG_FIELDS(QV_FUZZ_KEY)
#undef QV_FUZZ_KEY
  return false;
}

bool digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Cuts a trailing " at line L, column C" off `s`; false when there is none.
bool cut_position(std::string_view& s) {
  const size_t at = s.rfind(" at line ");
  if (at == std::string_view::npos) return false;
  const std::string_view tail = s.substr(at + 9);
  const size_t comma = tail.find(", column ");
  if (comma == std::string_view::npos || !digits(tail.substr(0, comma)) || !digits(tail.substr(comma + 9)))
    return false;
  s = s.substr(0, at);
  return true;
}

bool well_formed(std::string_view m) {
  constexpr std::string_view kParsing = "\n  parsing GameConfig";
  const size_t p = m.rfind(kParsing);
  if (p == std::string_view::npos) return cut_position(m) && m.find('\n') == std::string_view::npos;
  std::string_view head = m.substr(0, p);
  std::string_view tail = m.substr(p + kParsing.size());
  if (!cut_position(tail)) return false;
  if (fuzz::starts_with(head, "Missing JSON attribute: "))
    return tail.empty() && known_key(head.substr(24));
  if (!cut_position(head) || head.find('\n') != std::string_view::npos) return false;
  return tail.empty() || (tail[0] == '#' && known_key(tail.substr(1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameConfig config;
  try {
    config = GameConfig::from_json_text(text);
  } catch (const ECS::Error& e) {
    if (!well_formed(e.what())) fuzz::fail(std::string("message: ") + e.what(), text);
    return 0;
  }
  // A record read holds only values the game can run with.
  if (config.tile_size < 1 || config.tile_size > 1024 || !(config.camera >= 0.01 && config.camera <= 100) ||
      !(config.player_weight >= 0.001) || !(config.loot_weight >= 0.001) || !(config.enemy_weight >= 0.001) ||
      !(config.floor_elastic >= 0 && config.floor_elastic <= 1) || !(config.player_friction >= 0) ||
      !(config.teleport_speed >= 0) || config.rope_piece < 0 || !(std::abs(config.gravity) <= 1e6) ||
      !(std::abs(config.player_walk_force) <= 1e9))
    fuzz::fail("out-of-range value accepted", text);
  try {
    parse_uint32_text(config.damage_show_color_s);
  } catch (const ECS::Error& e) {
    if (std::string(e.what()) != ("Invalid UInt32: " + config.damage_show_color_s).c_str())
      fuzz::fail(std::string("colour message: ") + e.what(), text);
  }
  return 0;
}
