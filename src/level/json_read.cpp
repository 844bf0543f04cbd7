#include "level/json_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include <simdjson.h>

#include "ecs/error.h"
#include "level/json_value.h"

namespace level {

using nlohmann::json;

namespace {

std::string kind_of(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

// Why a file that is no regular file (after links) is not read, for the message.
std::string not_regular(const std::string& path, mode_t mode) {
  std::error_code ec;
  std::string link;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
    link = "a link to " + std::filesystem::weakly_canonical(path, ec).string() + ", ";
  if (S_ISDIR(mode)) return link.empty() ? "it is a folder, not a file" : "it is " + link + "a folder, not a file";
  return "it is " + link + kind_of(mode) + ", not a regular file";
}

}  // namespace

std::string read_text_file(const std::string& path, uintmax_t limit) {
  const auto cant = [&](const std::string& why) { return ECS::Error("can't read file " + path + ": " + why); };
  // Opened once and asked by its descriptor: the templates are read twice per
  // build, and each look-up of the path costs as much as the read. Opened without
  // waiting (a FIFO would wait for a writer) and never as a terminal; anything
  // but a regular file is then turned away unread (a device may read on for ever).
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw cant(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw cant(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw cant(not_regular(path, status.st_mode));
  // The size is checked before reading: parsing a huge file would take long
  // only to be refused for its map size afterwards.
  const auto bytes = static_cast<uintmax_t>(status.st_size);
  if (bytes > limit)
    throw ECS::Error("file " + path + " has " + std::to_string(bytes) + " bytes, more than the " +
                     std::to_string(limit) + " a level file may have");
  // One read into a string one byte longer than the file (the end shows as a
  // short read); a file that grows meanwhile, or claims no size (as the kernel's
  // files do), is read on to its end, but never past the limit.
  const uintmax_t most = limit + 1;
  std::string text(static_cast<size_t>(bytes + 1), '\0');
  size_t used = 0;
  for (;;) {
    if (used == text.size()) {
      if (used == most)
        throw ECS::Error("file " + path + " has more than the " + std::to_string(limit) +
                         " bytes a level file may have");
      text.resize(static_cast<size_t>(std::min<uintmax_t>(text.size() * 2, most)));
    }
    const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw cant(std::strerror(errno));
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
    // A short read that reaches the size claimed is the end: no need to ask again.
    if (bytes > 0 && used < text.size() && used >= bytes) break;
  }
  text.resize(used);
  return text;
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

namespace level {

namespace {

// A 32-bit integer, or false for any other value (a fraction, an exponent, a
// number past 32 bits): the general reader then decides.
bool plain_int32(simdjson::dom::element value, int32_t& out) {
  int64_t v = 0;
  if (value.type() != simdjson::dom::element_type::INT64 || value.get_int64().get(v) != simdjson::SUCCESS) return false;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool plain_data(simdjson::dom::element value, std::vector<int32_t>& out) {
  simdjson::dom::array array;
  if (value.get_array().get(array) != simdjson::SUCCESS) return false;
  out.reserve(array.size());
  for (simdjson::dom::element v : array) {
    int32_t n = 0;
    if (!plain_int32(v, n)) return false;
    out.push_back(n);
  }
  return true;
}

// A layer object with one "name" string and one "data" array of 32-bit integers;
// a key given twice is left to the general reader (it keeps the last).
bool plain_layer(simdjson::dom::element value, PlainLevelFile::Layer& out) {
  simdjson::dom::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  bool named = false, has_data = false;
  for (auto field : object) {
    if (field.key == "name") {
      std::string_view name;
      if (named || field.value.get_string().get(name) != simdjson::SUCCESS) return false;
      out.name.assign(name);
      named = true;
    } else if (field.key == "data") {
      if (has_data || !plain_data(field.value, out.data)) return false;
      has_data = true;
    }
  }
  return named && has_data;
}

bool plain_top(simdjson::dom::element doc, PlainLevelFile& out) {
  simdjson::dom::object object;
  if (doc.get_object().get(object) != simdjson::SUCCESS) return false;
  bool wide = false, high = false, layered = false;
  for (auto field : object) {
    if (field.key == "width") {
      if (wide || !plain_int32(field.value, out.width)) return false;
      wide = true;
    } else if (field.key == "height") {
      if (high || !plain_int32(field.value, out.height)) return false;
      high = true;
    } else if (field.key == "layers") {
      simdjson::dom::array layers;
      if (layered || field.value.get_array().get(layers) != simdjson::SUCCESS || layers.size() < 2) return false;
      for (size_t l = 0; l < 2; ++l)
        if (!plain_layer(layers.at(l).value_unsafe(), out.layers[l])) return false;
      layered = true;
    }
  }
  return wide && high && layered;
}

}  // namespace

std::optional<PlainLevelFile> read_plain_level_file(const std::string& text) {
  // One parser for every file: it keeps its buffers from file to file.
  static simdjson::dom::parser parser;
  simdjson::dom::element doc;
  if (parser.parse(text.data(), text.size(), true).get(doc) != simdjson::SUCCESS) return std::nullopt;
  PlainLevelFile out;
  if (!plain_top(doc, out)) return std::nullopt;
  return out;
}

}  // namespace level
