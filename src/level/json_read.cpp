#include "level/json_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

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
  size_t expected = 4096;
  if (std::filesystem::is_regular_file(status)) {
    const auto bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > kMaxFileBytes)
      throw ECS::Error("file " + path + " has " + std::to_string(bytes) + " bytes, more than the " +
                       std::to_string(kMaxFileBytes) + " a level file may have");
    if (!ec) expected = static_cast<size_t>(bytes) + 1;  // the end shows as a short read
  }
  // One read into a string of the file's size; files that grow meanwhile, or
  // have no size (a pipe), are read on to their end.
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw cant(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::string text(expected, '\0');
  size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw cant(std::strerror(errno));
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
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

// A recursive-descent reader of the plain form. Every method returns false as
// soon as the text leaves that form.
class PlainReader {
 public:
  explicit PlainReader(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool document(PlainLevelFile& out) {
    space();
    if (!top(out)) return false;
    space();
    return p_ == end_;
  }

 private:
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxDigits = 18;  // fits an int64 whatever the digits

  void space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool eat(char c) {
    space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool string(std::string_view& out) {
    if (!eat('"')) return false;
    const char* begin = p_;
    while (p_ < end_ && *p_ != '"') {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c > 0x7e || c == '\\') return false;
      ++p_;
    }
    if (p_ == end_) return false;
    out = std::string_view(begin, static_cast<size_t>(p_ - begin));
    ++p_;
    return true;
  }
  bool integer(int64_t& out) {
    space();
    bool negative = false;
    if (p_ < end_ && *p_ == '-') {
      negative = true;
      ++p_;
    }
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    const char* begin = p_;
    int64_t v = 0;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
        if (p_ - begin >= kMaxDigits) return false;
        v = v * 10 + (*p_ - '0');
        ++p_;
      }
    }
    // A fraction, an exponent or a leading zero followed by digits: not plain.
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E' || (*p_ >= '0' && *p_ <= '9'))) return false;
    out = negative ? -v : v;
    return true;
  }
  bool int32(int32_t& out) {
    int64_t v = 0;
    if (!integer(v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  bool literal(const char* word) {
    space();
    for (; *word; ++word, ++p_)
      if (p_ == end_ || *p_ != *word) return false;
    return true;
  }
  // Any value of the plain form, not kept.
  bool skip(int depth) {
    if (depth > kMaxDepth) return false;
    space();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': {
        ++p_;
        if (eat('}')) return true;
        do {
          std::string_view key;
          if (!string(key) || !eat(':') || !skip(depth + 1)) return false;
        } while (eat(','));
        return eat('}');
      }
      case '[': {
        ++p_;
        if (eat(']')) return true;
        do {
          if (!skip(depth + 1)) return false;
        } while (eat(','));
        return eat(']');
      }
      case '"': {
        std::string_view s;
        return string(s);
      }
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: {
        int64_t v = 0;
        return integer(v);
      }
    }
  }
  bool data(std::vector<int32_t>& out) {
    if (!eat('[')) return false;
    if (eat(']')) return true;
    do {
      int32_t v = 0;
      if (!int32(v)) return false;
      out.push_back(v);
    } while (eat(','));
    return eat(']');
  }
  bool layer(PlainLevelFile::Layer& out) {
    if (!eat('{')) return false;
    bool named = false, has_data = false;
    if (!eat('}')) {
      do {
        std::string_view key;
        if (!string(key) || !eat(':')) return false;
        if (key == "name") {
          std::string_view name;
          if (named || !string(name)) return false;
          out.name.assign(name);
          named = true;
        } else if (key == "data") {
          if (has_data || !data(out.data)) return false;
          has_data = true;
        } else if (!skip(2)) {
          return false;
        }
      } while (eat(','));
      if (!eat('}')) return false;
    }
    return named && has_data;
  }
  bool layers(PlainLevelFile& out) {
    if (!eat('[')) return false;
    int count = 0;
    if (!eat(']')) {
      do {
        if (count < 2 ? !layer(out.layers[count]) : !skip(1)) return false;
        ++count;
      } while (eat(','));
      if (!eat(']')) return false;
    }
    return count >= 2;
  }
  bool top(PlainLevelFile& out) {
    if (!eat('{')) return false;
    bool wide = false, high = false, layered = false;
    if (!eat('}')) {
      do {
        std::string_view key;
        if (!string(key) || !eat(':')) return false;
        if (key == "width") {
          if (wide || !int32(out.width)) return false;
          wide = true;
        } else if (key == "height") {
          if (high || !int32(out.height)) return false;
          high = true;
        } else if (key == "layers") {
          if (layered || !layers(out)) return false;
          layered = true;
        } else if (!skip(1)) {
          return false;
        }
      } while (eat(','));
      if (!eat('}')) return false;
    }
    return wide && high && layered;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

std::optional<PlainLevelFile> read_plain_level_file(const std::string& text) {
  PlainLevelFile out;
  PlainReader reader(text);
  if (!reader.document(out)) return std::nullopt;
  return out;
}

}  // namespace level
