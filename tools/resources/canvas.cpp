/*
 * Draws colours, shapes and noise onto an sf::Image in software. Colours are floats from 0 to 1
 * and are rounded to 8 bits when stored. The shapes visit the pixels of a bounding box, work out
 * how much of each pixel is covered and hand the colour to blend with its alpha scaled; blend
 * clips, composites with what get returns and stores through set. The noise functions build on
 * hash01, which depends on nothing but its arguments.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace res {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
sf::Color to_sf(Rgba c) {
  // Clamping comes first because a value such as 1.2 would become 306 and wrap in 8 bits. Rounding
  // sends 0.5 to 128.
  auto q = [](float v) { return static_cast<sf::Uint8>(std::lround(clamp01(v) * 255.0f)); };
  return sf::Color(q(c.r), q(c.g), q(c.b), q(c.a));
}
}  // namespace

Rgba hex(const std::string& text) {
  if (text.size() != 6 && text.size() != 8) throw std::runtime_error("bad colour: " + text);
  // Two hex digits make one channel: in "ff9a1f" the pair 9a is 154, so green is 154 / 255, about
  // 0.6. Six digits mean full opacity.
  auto byte = [&](size_t i) { return std::stoi(text.substr(i, 2), nullptr, 16) / 255.0f; };
  return {byte(0), byte(2), byte(4), text.size() == 8 ? byte(6) : 1.0f};
}

Rgba mix(Rgba a, Rgba b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

Rgba shade(Rgba c, float f) {
  // Up to 1 the channels are scaled towards black; above 1 they move towards white, so 1.5 goes
  // half the way and 2 gives white. Alpha is kept.
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  float t = f - 1;
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

float hash01(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. The 24 bits
  // kept at the end fit a float exactly, so the result stays below 1.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0f;
}

float value_noise(float x, float y, int seed) {
  // floor, not a plain cast, keeps cells continuous below zero: -0.25 falls in cell -1 with
  // fraction 0.75.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  // Smoothstep weights flatten the slope at cell borders, which hides the grid; 0.25 becomes about
  // 0.156.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fractal_noise(float x, float y, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < 4; ++o) {
    // Octaves double in frequency and halve in weight. The weights sum to 0.9375, so dividing by
    // norm restores the range, and the seed offset keeps octaves from repeating one pattern.
    sum += value_noise(x, y, seed + o * 101) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

Canvas::Canvas(int width, int height, Rgba fill) : w_(width), h_(height) {
  img_.create(width, height, to_sf(fill));
}

void Canvas::set(int x, int y, Rgba c) {
  // Pixels outside are dropped silently, so shapes may hang over the edge.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  img_.setPixel(x, y, to_sf(c));
}

Rgba Canvas::get(int x, int y) const {
  // Has no bounds check of its own; blend tests the position before calling it.
  sf::Color p = img_.getPixel(x, y);
  return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
}

void Canvas::blend(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a <= 0) return;
  Rgba d = get(x, y);
  // Compositing for colours not premultiplied by alpha, hence the division by a. Half-transparent
  // white over opaque black gives 0.5 grey with alpha 1; over an empty pixel the source colour is
  // kept unchanged.
  float a = c.a + d.a * (1 - c.a);
  if (a <= 0) return;
  auto ch = [&](float s, float t) { return (s * c.a + t * d.a * (1 - c.a)) / a; };
  set(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), a});
}

void Canvas::rect(int x, int y, int w, int h, Rgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) blend(i, j, c);
}

void Canvas::disc(float cx, float cy, float r, Rgba c) { ellipse(cx, cy, r, r, c); }

void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  for (int j = static_cast<int>(cy - ry - 1); j <= static_cast<int>(cy + ry + 1); ++j)
    for (int i = static_cast<int>(cx - rx - 1); i <= static_cast<int>(cx + rx + 1); ++i) {
      float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
      float d = std::sqrt(dx * dx + dy * dy);
      // Approximate distance to the rim in pixels, plus a half: a pixel centre on the rim is half
      // covered. Both radii must be above zero, as they are divisors.
      float edge = clamp01((1 - d) * std::min(rx, ry) + 0.5f);
      if (edge > 0) blend(i, j, with_alpha(c, c.a * edge));
    }
}

void Canvas::ring(float cx, float cy, float r, float width, Rgba c) {
  for (int j = static_cast<int>(cy - r - 2); j <= static_cast<int>(cy + r + 2); ++j)
    for (int i = static_cast<int>(cx - r - 2); i <= static_cast<int>(cx + r + 2); ++i) {
      float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
      // Measured from the middle of the band: with width 2, a pixel centre 1 away from radius r
      // gets half coverage.
      float edge = clamp01(width * 0.5f - std::fabs(d - r) + 0.5f);
      if (edge > 0) blend(i, j, with_alpha(c, c.a * edge));
    }
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Rgba c) {
  float minx = std::min(x0, x1) - width, maxx = std::max(x0, x1) + width;
  float miny = std::min(y0, y1) - width, maxy = std::max(y0, y1) + width;
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int j = static_cast<int>(miny); j <= static_cast<int>(maxy); ++j)
    for (int i = static_cast<int>(minx); i <= static_cast<int>(maxx); ++i) {
      float px = i + 0.5f - x0, py = j + 0.5f - y0;
      // Nearest point along the segment. Clamping t gives rounded ends, and a zero-length line
      // becomes a dot instead of dividing by zero.
      float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0;
      float d = std::hypot(px - t * dx, py - t * dy);
      float edge = clamp01(width * 0.5f - d + 0.5f);
      if (edge > 0) blend(i, j, with_alpha(c, c.a * edge));
    }
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
  int minx = static_cast<int>(std::floor(std::min({x0, x1, x2})));
  int maxx = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
  int miny = static_cast<int>(std::floor(std::min({y0, y1, y2})));
  int maxy = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
  auto side = [](float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int j = miny; j <= maxy; ++j)
    for (int i = minx; i <= maxx; ++i) {
      float px = i + 0.5f, py = j + 0.5f;
      float a = side(x0, y0, x1, y1, px, py), b = side(x1, y1, x2, y2, px, py), d = side(x2, y2, x0, y0, px, py);
      // Accepting both signs makes the winding order of the corners irrelevant. Pixels are either
      // in or out, so the edges are not smoothed.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) blend(i, j, c);
    }
}

void Canvas::vertical_gradient(Rgba top, Rgba bottom) {
  for (int j = 0; j < h_; ++j) {
    // Dividing by h_ - 1 makes the last row exactly the bottom colour; a single row takes the top
    // one.
    Rgba c = mix(top, bottom, h_ > 1 ? j / float(h_ - 1) : 0);
    for (int i = 0; i < w_; ++i) set(i, j, c);
  }
}

void Canvas::glow(float cx, float cy, float r, Rgba c) {
  for (int j = static_cast<int>(cy - r); j <= static_cast<int>(cy + r); ++j)
    for (int i = static_cast<int>(cx - r); i <= static_cast<int>(cx + r); ++i) {
      float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy) / r;
      // The light falls off with the square: halfway out a quarter of the alpha is left.
      if (d < 1) blend(i, j, with_alpha(c, c.a * (1 - d) * (1 - d)));
    }
}

void Canvas::paste(const sf::Image& src, int x, int y) {
  sf::Vector2u s = src.getSize();
  for (unsigned j = 0; j < s.y; ++j)
    for (unsigned i = 0; i < s.x; ++i) {
      sf::Color p = src.getPixel(i, j);
      if (p.a) blend(x + int(i), y + int(j), {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f});
    }
}

void Canvas::save(const std::string& path) const {
  if (!img_.saveToFile(path)) throw std::runtime_error("cannot write " + path);
}

}  // namespace res
