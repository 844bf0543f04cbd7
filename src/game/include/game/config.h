#pragma once
// The tuning record: every force, speed, weight, damage, delay, range and size
// that the systems read instead of built-in numbers. Read once from raw
// resource 0 (a JSON object) at engine start-up.
#include <cstdint>
#include <string>

namespace json {
class PullParser;
}

// The one table of the record: key, C++ type, reader kind. The order is the
// order in which missing keys are looked for.
//   F: Float64 (Int tokens accepted), I: Int32, S: String, U: optional UInt32
#define QV_GAME_CONFIG_FIELDS(X)          \
  X(player_walk_force, double, F)         \
  X(player_air_walk_force, double, F)     \
  X(player_stop_force, double, F)         \
  X(player_jump_force, double, F)         \
  X(player_jump_force_acc, double, F)     \
  X(player_max_jump_force, double, F)     \
  X(platform_speed_x, double, F)          \
  X(platform_speed_y, double, F)          \
  X(player_speed, double, F)              \
  X(tile_size, int32_t, I)                \
  X(gravity, double, F)                   \
  X(air_friction, double, F)              \
  X(floor_friction, double, F)            \
  X(floor_elastic, double, F)             \
  X(player_friction, double, F)           \
  X(player_elastic, double, F)            \
  X(player_weight, double, F)             \
  X(loot_weight, double, F)               \
  X(enemy_weight, double, F)              \
  X(enemy_force, double, F)               \
  X(enemy_speed, double, F)               \
  X(pressure_damage, double, F)           \
  X(monster_damage, double, F)            \
  X(monster_hit_force, double, F)         \
  X(damage_show_color_s, std::string, S)  \
  X(damage_show_color, uint32_t, U)       \
  X(damage_show_time, int32_t, I)         \
  X(throw_flower_speed, double, F)        \
  X(throw_flower_delay, int32_t, I)       \
  X(teleport_speed, double, F)            \
  X(after_teleport_delay, int32_t, I)     \
  X(camera, double, F)                    \
  X(spikes_jump, double, F)               \
  X(spikes_damage, double, F)             \
  X(ghost_speed, double, F)               \
  X(ghost_range, double, F)               \
  X(skeleton_chance, double, F)           \
  X(ghost_chance, double, F)              \
  X(brother_range, double, F)             \
  X(rope_piece, int32_t, I)               \
  X(throw_rope_speed, double, F)          \
  X(rope_base_force, double, F)           \
  X(speedcontrol_scale, double, F)        \
  X(speedcontrol_zero, double, F)

struct GameConfig {
#define QV_CONFIG_FIELD(name, type, kind) type name{};
  QV_GAME_CONFIG_FIELDS(QV_CONFIG_FIELD)
#undef QV_CONFIG_FIELD

  // "GameConfig", the name the reading errors give.
  static const char* class_name() { return "GameConfig"; }

  // Reads a record from a reader placed on the document's first token.
  static GameConfig from_json(json::PullParser& parser);
  static GameConfig from_json_text(const std::string& text);
};

// The number of values of the record.
constexpr int game_config_field_count() {
  int n = 0;
#define QV_CONFIG_COUNT(name, type, kind) ++n;
  QV_GAME_CONFIG_FIELDS(QV_CONFIG_COUNT)
#undef QV_CONFIG_COUNT
  return n;
}

// The colour text of the record as an unsigned 32-bit number: blanks around it,
// an optional "+", and the prefixes 0x, 0o and 0b. Raises "Invalid UInt32: " + text.
uint32_t parse_uint32_text(const std::string& text);

// The record as start-up reads it from its text: from_json_text, then the colour
// text made the colour. A faulty colour text raises "Invalid UInt32: " + text with
// the key and its position as the error's context.
GameConfig read_tuning_record(const std::string& text);

// The loaded record. Reading it before it is loaded raises "Nil assertion failed".
const GameConfig& game_config();
void set_game_config(const GameConfig& config);
// Back to "not loaded" (tests start each run from scratch).
void clear_game_config();
