#include "level/json_read.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "ecs/error.h"

namespace level {

using nlohmann::json;

std::string read_text_file(const std::string& path) {
  const auto cant = [&](const std::string& why) { return ECS::Error("can't read file " + path + ": " + why); };
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) throw cant(ec.message());
  // A folder opens like a file and reads as nothing: say what it is.
  if (std::filesystem::is_directory(status)) throw cant("it is a folder, not a file");
  // The size is checked before reading: parsing a huge file would take long
  // only to be refused for its map size afterwards.
  if (std::filesystem::is_regular_file(status)) {
    const auto bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > kMaxFileBytes)
      throw ECS::Error("file " + path + " has " + std::to_string(bytes) + " bytes, more than the " +
                       std::to_string(kMaxFileBytes) + " a level file may have");
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw cant(std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw cant(std::strerror(errno));
  return text.str();
}

json parse_json(const std::string& text) {
  try {
    return json::parse(text);  // strict: a second value after the document is an error
  } catch (const json::exception& e) {
    throw ECS::Error(std::string("malformed JSON: ") + e.what());
  }
}

static std::string kind_of(const json& v) { return v.type_name(); }

const json& json_member(const json& object, const char* key) {
  if (!object.is_object()) throw ECS::Error(std::string("expected an object holding \"") + key + "\", got " + kind_of(object));
  auto it = object.find(key);
  if (it == object.end()) throw ECS::Error(std::string("missing key \"") + key + "\"");
  return *it;
}

const json& json_element(const json& array, size_t index) {
  if (!array.is_array()) throw ECS::Error("expected an array, got " + kind_of(array));
  if (index >= array.size())
    throw ECS::Error("index " + std::to_string(index) + " beyond the end of an array of " + std::to_string(array.size()));
  return array[index];
}

const json& json_array(const json& value) {
  if (!value.is_array()) throw ECS::Error("expected an array, got " + kind_of(value));
  return value;
}

int32_t json_i32(const json& value) {
  if (!value.is_number_integer()) throw ECS::Error("expected an integer, got " + value.dump());
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw ECS::Error("integer outside 32 bits: " + value.dump());
  } else {
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      throw ECS::Error("integer outside 32 bits: " + value.dump());
  }
  return static_cast<int32_t>(value.get<int64_t>());
}

}  // namespace level
