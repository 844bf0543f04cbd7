#include "game/config.h"

#include <array>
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

}  // namespace

GameConfig GameConfig::from_json(PullParser& p) {
  const json::Position start = p.position();
  if (p.kind() != Kind::BeginObject) throw ECS::Error(p.mismatch_message(Kind::BeginObject) + parsing(class_name(), start));
  try {
    p.next();
  } catch (const json::ParseError& e) {
    throw ECS::Error(e.what() + parsing(class_name(), start));
  }

  GameConfig config;
  std::array<bool, kFields.size()> seen{};
  json::Position tile_size_pos;
  json::Position tile_size_key_pos;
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
      throw ECS::Error(e.what() + parsing(std::string(class_name()) + "#" + key, key_pos));
    }
    if (key == "tile_size") {
      tile_size_pos = p.position();
      tile_size_key_pos = key_pos;
    }
    seen[*index] = true;
    p.next();
  }
  p.next();

  for (size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].reader == Reader::U) continue;  // the one optional key
    if (!seen[i]) throw ECS::Error(std::string("Missing JSON attribute: ") + kFields[i].key + parsing(class_name(), start));
  }
  // Positions are divided by the tile size later: zero or less can't be played.
  if (config.tile_size <= 0)
    throw ECS::Error("tile_size must be above 0 but was " + std::to_string(config.tile_size) + json::at(tile_size_pos) +
                     parsing(std::string(class_name()) + "#tile_size", tile_size_key_pos));
  return config;
}

GameConfig GameConfig::from_json_text(const std::string& text) {
  PullParser parser(text);
  return from_json(parser);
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
