#include "game/config.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "ecs/error.h"
#include "game/json_pull.h"

namespace {

using json::Kind;
using json::PullParser;

enum class Reader { F, I, S, U };

// Each reader reads the current token (it does not step) or raises a reader
// error with the value's position.
void read_value(PullParser& p, double& out) {
  if (p.kind() != Kind::Int && p.kind() != Kind::Float)
    p.fail(std::string("expecting int or float but was ") + json::kind_name(p.kind()));
  out = p.float_value();
}

void read_value(PullParser& p, int32_t& out) {
  if (p.kind() != Kind::Int) throw json::ParseError(p.mismatch_message(Kind::Int));
  const int64_t v = p.int_value();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    p.fail("Can't read Int32");
  out = static_cast<int32_t>(v);
}

void read_value(PullParser& p, std::string& out) {
  if (p.kind() != Kind::String) throw json::ParseError(p.mismatch_message(Kind::String));
  out = p.text();
}

void read_value(PullParser& p, uint32_t& out) {
  if (p.kind() == Kind::Null) return;  // left unset
  if (p.kind() != Kind::Int) throw json::ParseError(p.mismatch_message(Kind::Int));
  const int64_t v = p.int_value();
  if (v < 0 || v > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) p.fail("Can't read UInt32");
  out = static_cast<uint32_t>(v);
}

struct FieldInfo {
  const char* key;
  Reader reader;
};

constexpr std::array<FieldInfo, game_config_field_count()> kFields = {{
#define QV_CONFIG_INFO(name, type, kind) {#name, Reader::kind},
    QV_GAME_CONFIG_FIELDS(QV_CONFIG_INFO)
#undef QV_CONFIG_INFO
}};

std::string parsing(const std::string& what, json::Position pos) { return "\n  parsing " + what + json::at(pos); }

// Values beyond these fail later, far from the record: a zoom or weight of 0 is
// refused by the engine, a negative friction too, a tile size of 0 divides by
// zero, an elasticity above 1 makes every bounce faster until positions
// overflow, a negative flight speed never reaches the portal, a platform faster
// than about a tile a frame overshoots its stretch until its position
// overflows, and huge forces, speeds or tile sizes overflow positions and engine
// settings. Every Float64 key not listed gets the general bound, far beyond any
// playable value.
struct Range {
  const char* key;
  double min;
  double max;
};
constexpr Range kGeneralRange{"", -1e9, 1e9};
constexpr std::array<Range, 19> kRanges = {{
    {"tile_size", 1, 1024},
    {"platform_speed_x", -3000, 3000},
    {"platform_speed_y", -3000, 3000},
    {"player_speed", -1e6, 1e6},
    {"gravity", -1e6, 1e6},
    {"air_friction", -1e6, 1e6},
    {"floor_friction", 0, 1e6},
    {"floor_elastic", 0, 1},
    {"player_friction", 0, 1e6},
    {"player_elastic", 0, 1},
    {"player_weight", 0.001, 1e6},
    {"loot_weight", 0.001, 1e6},
    {"enemy_weight", 0.001, 1e6},
    {"enemy_speed", -1e6, 1e6},
    {"throw_flower_speed", -1e6, 1e6},
    {"teleport_speed", 0, 1e6},
    {"camera", 0.01, 100},
    {"ghost_speed", -1e6, 1e6},
    {"rope_piece", 0, 1e6},
}};

const Range* range_of(const std::string& key, Reader reader) {
  for (const Range& r : kRanges)
    if (key == r.key) return &r;
  return reader == Reader::F ? &kGeneralRange : nullptr;
}

std::string number_text(double v) {
  std::array<char, 32> buf{};
  // Whole numbers are written out (1000000, not 1e+06), the rest as short as they go.
  const bool whole = v == std::trunc(v) && std::abs(v) < 1e15;
  const auto r = whole ? std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed)
                       : std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

template <typename T>
bool within(const T&, const Range&) {
  return true;
}
bool within(double v, const Range& r) { return v >= r.min && v <= r.max; }
bool within(int32_t v, const Range& r) { return v >= r.min && v <= r.max; }
template <typename T>
double as_number(const T&) {
  return 0;
}
double as_number(double v) { return v; }
double as_number(int32_t v) { return v; }

// Checks the value just read for field number `index` against its range.
void check_range(const GameConfig& config, size_t index, const std::string& key, Reader reader,
                 json::Position value_pos, json::Position key_pos) {
  const Range* r = range_of(key, reader);
  if (!r) return;
  size_t i = 0;
  bool ok = true;
  double value = 0;
#define QV_CONFIG_RANGE(name, type, kind) \
  if (i++ == index) {                     \
    ok = within(config.name, *r);         \
    value = as_number(config.name);       \
  }
  QV_GAME_CONFIG_FIELDS(QV_CONFIG_RANGE)
#undef QV_CONFIG_RANGE
  if (!ok)
    throw ECS::Error(key + " must be from " + number_text(r->min) + " to " + number_text(r->max) + " but was " +
                     number_text(value) + json::at(value_pos) + parsing(std::string(GameConfig::class_name()) + "#" + key, key_pos));
}

// Reads the value of field number `index` into the record.
void read_field(GameConfig& config, size_t index, PullParser& p) {
  size_t i = 0;
#define QV_CONFIG_READ(name, type, kind) \
  if (i++ == index) {                    \
    read_value(p, config.name);          \
    return;                              \
  }
  QV_GAME_CONFIG_FIELDS(QV_CONFIG_READ)
#undef QV_CONFIG_READ
}

std::optional<size_t> field_index(const std::string& key) {
  for (size_t i = 0; i < kFields.size(); ++i)
    if (key == kFields[i].key) return i;
  return std::nullopt;
}

using KeyPositions = std::array<json::Position, kFields.size()>;

// The record, and where the key of each value that counts stands.
GameConfig read_record(PullParser& p, KeyPositions& key_positions) {
  const char* const class_name = GameConfig::class_name();
  const json::Position start = p.position();
  if (p.kind() != Kind::BeginObject) throw ECS::Error(p.mismatch_message(Kind::BeginObject) + parsing(class_name, start));
  try {
    p.next();
  } catch (const json::ParseError& e) {
    throw ECS::Error(e.what() + parsing(class_name, start));
  }

  GameConfig config;
  std::array<bool, kFields.size()> seen{};
  std::array<json::Position, kFields.size()> value_positions{};
  while (p.kind() != Kind::EndObject) {
    if (p.kind() != Kind::String) throw ECS::Error(p.mismatch_message(Kind::String));
    const std::string key = p.text();
    const json::Position key_pos = p.position();
    p.next();
    const auto index = field_index(key);
    if (!index) {
      p.skip_value();
      continue;
    }
    try {
      read_field(config, *index, p);
    } catch (const json::SyntaxError&) {
      throw;
    } catch (const json::ParseError& e) {
      throw ECS::Error(e.what() + parsing(std::string(class_name) + "#" + key, key_pos));
    }
    value_positions[*index] = p.position();
    key_positions[*index] = key_pos;
    seen[*index] = true;
    p.next();
  }
  p.next();

  for (size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].reader == Reader::U) continue;  // the one optional key
    if (!seen[i]) throw ECS::Error(std::string("Missing JSON attribute: ") + kFields[i].key + parsing(class_name, start));
  }
  // The value that counts is the last one given for a key.
  for (size_t i = 0; i < kFields.size(); ++i)
    if (seen[i]) check_range(config, i, kFields[i].key, kFields[i].reader, value_positions[i], key_positions[i]);
  return config;
}

}  // namespace

GameConfig GameConfig::from_json(PullParser& p) {
  KeyPositions key_positions{};
  return read_record(p, key_positions);
}

GameConfig GameConfig::from_json_text(const std::string& text) {
  PullParser parser(text);
  return from_json(parser);
}

GameConfig read_tuning_record(const std::string& text) {
  PullParser parser(text);
  KeyPositions key_positions{};
  GameConfig config = read_record(parser, key_positions);
  try {
    config.damage_show_color = parse_uint32_text(config.damage_show_color_s);
  } catch (const ECS::Error& e) {
    const char* const key = "damage_show_color_s";
    throw ECS::Error(e.what(), std::string("key ") + key + json::at(key_positions[*field_index(key)]));
  }
  return config;
}

uint32_t parse_uint32_text(const std::string& text) {
  auto invalid = [&]() -> uint32_t { throw ECS::Error("Invalid UInt32: " + text); };
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  size_t b = 0;
  size_t e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  if (b < e && text[b] == '+') ++b;
  uint32_t base = 10;
  if (e - b >= 2 && text[b] == '0') {
    const char p = text[b + 1];
    if (p == 'x') base = 16;
    else if (p == 'o') base = 8;
    else if (p == 'b') base = 2;
    if (base != 10) b += 2;
  }
  if (b >= e) return invalid();
  uint64_t value = 0;
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else return invalid();
    if (d >= base) return invalid();
    value = value * base + d;
    if (value > std::numeric_limits<uint32_t>::max()) return invalid();
  }
  return static_cast<uint32_t>(value);
}

namespace {
std::optional<GameConfig>& loaded_config() {
  static std::optional<GameConfig> config;
  return config;
}
}  // namespace

const GameConfig& game_config() {
  auto& c = loaded_config();
  if (!c) throw ECS::Error("Nil assertion failed");
  return *c;
}

void set_game_config(const GameConfig& config) { loaded_config() = config; }
void clear_game_config() { loaded_config().reset(); }
