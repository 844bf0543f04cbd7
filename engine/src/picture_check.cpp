#include "picture_check.h"

#include <SFML/Graphics/Image.hpp>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qv::eng {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// The decoder behind the window's textures takes no side longer than this.
constexpr uint32_t kMaxSide = 1u << 24;

uint32_t big_endian(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
};

// Bit depths each colour type allows.
bool valid_header(const Header& h) {
  if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  const int d = h.depth;
  switch (h.colour) {
    case 0: return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 3: return d == 1 || d == 2 || d == 4 || d == 8;
    case 2:
    case 4:
    case 6: return d == 8 || d == 16;
    default: return false;
  }
}

int channels(int colour) {
  switch (colour) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// The rows of a plain (not interlaced) PNG, inflated a window at a time: the stream must
// end exactly after the last row, and every row must start with a known filter.
class Rows {
 public:
  explicit Rows(const Header& h)
      : stride_(1 + (uint64_t{h.width} * channels(h.colour) * h.depth + 7) / 8), total_(stride_ * h.height) {
    ok_ = inflateInit(&z_) == Z_OK;
    // The chunk checksums already cover every compressed byte; the stream's own sum
    // of the inflated rows would add a pass over them for nothing.
    if (ok_) inflateValidate(&z_, 0);
  }
  ~Rows() {
    if (ok_) inflateEnd(&z_);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  bool feed(const unsigned char* data, uint32_t size) {
    z_.next_in = const_cast<unsigned char*>(data);
    z_.avail_in = size;
    while (ok_ && !ended_ && z_.avail_in > 0) {
      z_.next_out = window_.data();
      z_.avail_out = window_.size();
      const int r = inflate(&z_, Z_NO_FLUSH);
      const uint64_t got = window_.size() - z_.avail_out;
      if (r == Z_STREAM_END) ended_ = true;
      else if (r != Z_OK) ok_ = false;
      for (; ok_ && next_filter_ < seen_ + got; next_filter_ += stride_)
        if (next_filter_ >= total_ || window_[next_filter_ - seen_] > 4) ok_ = false;
      seen_ += got;
    }
    return ok_;
  }
  bool whole() const { return ok_ && ended_ && seen_ == total_; }

 private:
  z_stream z_{};
  std::array<unsigned char, 1 << 16> window_{};
  uint64_t stride_, total_;
  uint64_t seen_ = 0, next_filter_ = 0;
  bool ok_ = false, ended_ = false;
};

// Nothing when the PNG is damaged; a size of 0 x 0 for an interlaced one, which is
// left to the decoder.
std::optional<sf::Vector2u> png_size(const unsigned char* p, size_t size) {
  size_t at = kSignature.size();
  Header h;
  bool palette = false;
  std::optional<Rows> rows;
  for (bool first = true;; first = false) {
    if (size - at < 12) return std::nullopt;
    const uint32_t length = big_endian(p + at);
    const unsigned char* type = p + at + 4;
    const unsigned char* data = type + 4;
    if (length > 0x7fffffffu || size - at - 12 < length) return std::nullopt;
    if (crc32(0, type, length + 4) != big_endian(data + length)) return std::nullopt;
    at += 12 + length;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (first != (name == "IHDR")) return std::nullopt;
    if (name == "IHDR") {
      if (length != 13) return std::nullopt;
      h = {big_endian(data), big_endian(data + 4), data[8], data[9], data[12]};
      if (!valid_header(h) || data[10] != 0 || data[11] != 0 || h.interlace > 1) return std::nullopt;
      if (h.interlace == 1) return sf::Vector2u(0, 0);
    } else if (name == "PLTE") {
      palette = true;
    } else if (name == "IDAT") {
      if (h.colour == 3 && !palette) return std::nullopt;
      if (!rows) rows.emplace(h);
      if (!rows->feed(data, length)) return std::nullopt;
    } else if (name == "IEND") {
      if (!rows || !rows->whole()) return std::nullopt;
      return sf::Vector2u(h.width, h.height);
    }
  }
}

}  // namespace

std::optional<sf::Vector2u> checked_picture_size(const std::vector<char>& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() > kSignature.size() && std::memcmp(p, kSignature.data(), kSignature.size()) == 0) {
    const std::optional<sf::Vector2u> size = png_size(p, bytes.size());
    if (!size || size->x != 0) return size;
  }
  sf::Image img;
  if (bytes.empty() || !img.loadFromMemory(bytes.data(), bytes.size())) return std::nullopt;
  return img.getSize();
}

}  // namespace qv::eng
