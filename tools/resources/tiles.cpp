// Level tilesets: 48 frames of 64x64, 8 per row.
//   0 ground with open sky above   1 ground inside (ground above)
//   2 left end of a ledge          3 right end of a ledge
//   4 slope falling to the right   5 slope falling to the left
//   6, 7 ground under a slope      8 two-way portal   9 one-way portal
//  10 final portal                11 spikes          12 the spiked floor of the pit
//  13-15 empty                    16-23 backing walls  24-47 decorations
// Rooms scatter backing walls one cell at a time, so each of 16-23 is a whole wall cell
// that reads on its own; 20 and 21 are mirror images (a flipped room swaps them).
#include <cmath>
#include <stdexcept>
#include <vector>

#include "canvas.h"
#include "painters.h"

namespace res {

namespace {

constexpr int T = 64;
const Rgba kOutline = hex("1a1026");

enum class Pattern { Earth, Bones, Talavera };

struct Theme {
  Pattern pattern;
  Rgba base, dark, top, top_light, accent, back, back_dark, spike, spike_tip;
  int seed;
};

Theme theme_named(const std::string& name) {
  if (name == "graveyard")
    return {Pattern::Earth, hex("6b4430"), hex("3e2619"), hex("2f6b4f"), hex("5fa36f"), hex("ff9a1f"),
            hex("3a2a4a"), hex("251a33"), hex("2b2b3a"), hex("ffd23f"), 11};
  if (name == "catacombs")
    return {Pattern::Bones, hex("d8ccb0"), hex("8f8270"), hex("f3ead2"), hex("fff8e6"), hex("6a3d9a"),
            hex("4a3b45"), hex("2e2430"), hex("f3ead2"), hex("fff8e6"), 23};
  if (name == "deep")
    return {Pattern::Talavera, hex("f2e6cf"), hex("2a6fb0"), hex("e2559b"), hex("ffd23f"), hex("2ec4b6"),
            hex("3b2a6b"), hex("22184a"), hex("2ec4b6"), hex("e6fffb"), 37};
  throw std::runtime_error("unknown tile theme " + name);
}

// Value noise that repeats every `period` lattice cells, so neighbouring tiles meet without seams.
float tile_noise(float x, float y, int period, int seed) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - ix, fy = y - iy;
  auto h = [&](int i, int j) { return hash01(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
  float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

// Colour of solid ground at pixel (x, y) of a cell (0..63).
Rgba ground(const Theme& th, int x, int y) {
  switch (th.pattern) {
    case Pattern::Earth: {
      float n = 0.6f * tile_noise(x / 8.0f, y / 8.0f, 8, th.seed) + 0.4f * tile_noise(x / 3.0f, y / 3.0f, 21, th.seed + 1);
      Rgba c = mix(th.base, th.dark, n * 0.9f);
      if (hash01(x / 4, y / 4, th.seed + 2) > 0.93f) c = mix(c, hex("9a8a7a"), 0.6f);  // pebbles
      return c;
    }
    case Pattern::Bones: {
      int row = y / 16, bx = (x + (row % 2) * 16) % 32, by = y % 16;
      if (bx < 2 || by < 2) return th.dark;  // mortar
      float n = tile_noise(x / 6.0f, y / 6.0f, 32 / 3 + 0, th.seed);
      Rgba c = mix(th.base, shade(th.base, 0.8f), n);
      int block = ((x + (row % 2) * 16) / 32) * 7 + row * 3;
      if (block % 5 == 2) {  // a skull set into this block
        float cx = 17, cy = 8.5f, dx = bx - cx, dy = by - cy;
        if (dx * dx / 30.0f + dy * dy / 22.0f < 1) c = hex("f3ead2");
        if ((std::abs(dx + 2.5f) < 1.5f || std::abs(dx - 2.5f) < 1.5f) && std::abs(dy + 0.5f) < 1.5f) c = kOutline;
        if (std::abs(dx) < 3 && std::abs(dy - 3.5f) < 0.6f) c = kOutline;
      }
      return c;
    }
    case Pattern::Talavera: {
      int lx = x % 32, ly = y % 32;
      float dx = lx - 15.5f, dy = ly - 15.5f, r = std::sqrt(dx * dx + dy * dy);
      if (lx < 1 || ly < 1) return hex("8a5a3b");  // grout
      Rgba c = th.base;
      if (std::abs(dx) + std::abs(dy) > 27) c = th.accent;                  // corner quarter-flowers
      if (r < 10 && r > 7) c = th.dark;                                     // ring
      if (r < 4.5f) c = th.accent;                                          // centre
      if (r < 2) c = th.top_light;
      if ((std::abs(dx) < 1.2f || std::abs(dy) < 1.2f) && r > 10 && r < 14) c = th.dark;  // petals
      return c;
    }
  }
  return th.base;
}

// The lit surface on top of open ground: grass, a bone ledge or a painted trim.
Rgba surface(const Theme& th, int x, int depth) {
  float n = hash01(x, depth, th.seed + 5);
  Rgba c = mix(th.top_light, th.top, depth / 9.0f);
  if (th.pattern == Pattern::Earth && depth < 3 && n > 0.75f) c = th.accent;  // marigold petals in the grass
  if (th.pattern == Pattern::Talavera && depth == 7) c = th.accent;
  return c;
}

int surface_depth(const Theme& th, int x) {
  if (th.pattern == Pattern::Earth) return 7 + int(3 * std::sin(x * 0.7f) * std::cos(x * 0.31f) + 1);
  return th.pattern == Pattern::Bones ? 8 : 9;
}

void ground_cell(Canvas& c, int ox, int oy, const Theme& th, bool lit_top, int rounded /* -1 left, 1 right */) {
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      // Ledge ends: round off the outer side and the underside.
      if (rounded) {
        int ex = rounded < 0 ? x : T - 1 - x;
        float r = 22;
        if (ex < r && y > T - r) {
          float dx = r - ex, dy = y - (T - r);
          if (dx * dx + dy * dy > r * r) continue;
          if (dx * dx + dy * dy > (r - 3) * (r - 3)) { c.set(ox + x, oy + y, kOutline); continue; }
        }
        if (ex < 3 && y <= T - r) { c.set(ox + x, oy + y, kOutline); continue; }
        if (y >= T - 3) { c.set(ox + x, oy + y, kOutline); continue; }
      }
      Rgba col = ground(th, x, y);
      int d = surface_depth(th, x);
      if (lit_top && y < d) col = surface(th, x, y);
      else if (lit_top && y < d + 2) col = shade(col, 0.6f);  // shadow under the surface
      c.set(ox + x, oy + y, col);
    }
}

// Slope: the solid triangle below the diagonal; falls to the right when `right`.
void slope_cell(Canvas& c, int ox, int oy, const Theme& th, bool right) {
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      int sx = right ? x : T - 1 - x;  // the diagonal runs from (0,0) to (64,64) in sx
      if (sx > y + 1) continue;
      int depth = y - sx;
      Rgba col = ground(th, x, y);
      int d = surface_depth(th, x + y);
      if (depth < d) col = surface(th, x + y, depth);
      else if (depth < d + 2) col = shade(col, 0.6f);
      c.set(ox + x, oy + y, col);
    }
}

void portal_cell(Canvas& c, int ox, int oy, Rgba outer, Rgba inner, Rgba core, bool arrow) {
  float cx = ox + 32, cy = oy + 32;
  c.glow(cx, cy, 34, with_alpha(outer, 0.7f));
  c.ellipse(cx, cy, 22, 29, kOutline);
  c.ellipse(cx, cy, 20, 27, outer);
  c.ellipse(cx, cy, 16, 23, inner);
  for (int i = 0; i < 3; ++i)  // swirl arms
    for (float t = 0; t < 1; t += 0.02f) {
      float a = t * 5 + i * 2.094f, r = 3 + t * 14;
      c.disc(cx + std::cos(a) * r * 0.8f, cy + std::sin(a) * r, 1.6f * (1 - t) + 0.6f, core);
    }
  c.glow(cx, cy, 10, with_alpha(hex("ffffff"), 0.8f));
  if (arrow) {  // a one-way portal points the way it throws you
    c.triangle(cx + 6, cy - 6, cx + 14, cy, cx + 6, cy + 6, with_alpha(hex("ffffff"), 0.85f));
  }
}

void final_portal_cell(Canvas& c, int ox, int oy) {
  // A door of warm light in a marigold arch, a candle either side.
  c.glow(ox + 32, oy + 30, 36, with_alpha(hex("ffd23f"), 0.8f));
  c.rect(ox + 14, oy + 22, 36, 42, kOutline);
  c.ellipse(ox + 32, oy + 22, 18, 16, kOutline);
  c.rect(ox + 17, oy + 22, 30, 42, hex("fff2b0"));
  c.ellipse(ox + 32, oy + 22, 15, 13, hex("fff2b0"));
  c.glow(ox + 32, oy + 34, 16, hex("ffffff"));
  for (int i = 0; i < 11; ++i) {  // marigold arch
    float a = 3.14159f * i / 10;
    c.disc(ox + 32 - std::cos(a) * 17, oy + 22 - std::sin(a) * 15, 3.2f, hex("ff9a1f"));
    c.disc(ox + 32 - std::cos(a) * 17, oy + 22 - std::sin(a) * 15, 1.3f, hex("ffd23f"));
  }
  for (int side : {6, 58}) {
    c.rect(ox + side - 2, oy + 48, 5, 16, hex("f3ead2"));
    c.ellipse(ox + side + 0.5f, oy + 45, 2, 3.5f, hex("ffb13b"));
    c.glow(ox + side + 0.5f, oy + 45, 9, with_alpha(hex("ffd23f"), 0.8f));
  }
}

void spikes_cell(Canvas& c, int ox, int oy, const Theme& th, int top, int count, bool pit) {
  if (pit) {
    for (int y = 0; y < T; ++y)
      for (int x = 0; x < T; ++x)
        c.blend(ox + x, oy + y, with_alpha(hex("d7263d"), 0.55f * y / float(T)));
  }
  float w = T / float(count);
  for (int i = 0; i < count; ++i) {
    float x0 = ox + i * w, x1 = x0 + w, xm = (x0 + x1) / 2;
    c.triangle(x0 - 0.5f, oy + T, xm, oy + top - 1.5f, x1 + 0.5f, oy + T, kOutline);
    c.triangle(x0 + 1.5f, oy + T, xm, oy + top + 1, x1 - 1.5f, oy + T, th.spike);
    c.triangle(xm - 1.5f, oy + top + 9, xm, oy + top + 1, xm + 1.5f, oy + top + 9, th.spike_tip);
  }
  if (!pit) c.rect(ox, oy + T - 4, T, 4, kOutline);
}

// Backing walls behind the playfield: darker, quieter cousins of the ground.
void backing_cell(Canvas& c, int ox, int oy, const Theme& th, int variant) {
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      float n = tile_noise(x / 8.0f, y / 8.0f, 8, th.seed + 9);
      Rgba col = mix(th.back, th.back_dark, n);
      bool mortar = (y % 16 == 0) || ((x + (y / 16) % 2 * 16) % 32 == 0);
      if (variant != 2 && mortar) col = shade(col, 0.75f);
      c.set(ox + x, oy + y, col);
    }
  switch (variant) {
    case 1:  // arched niche with a candle
      c.rect(ox + 18, oy + 22, 28, 34, th.back_dark);
      c.ellipse(ox + 32, oy + 22, 14, 12, th.back_dark);
      c.rect(ox + 30, oy + 42, 5, 14, hex("f3ead2"));
      c.glow(ox + 32, oy + 38, 18, with_alpha(hex("ffb13b"), 0.8f));
      c.ellipse(ox + 32.5f, oy + 39, 2, 3.5f, hex("ffd23f"));
      break;
    case 2:  // cracks
      c.line(ox + 10, oy + 2, ox + 24, oy + 30, 1.5f, th.back_dark);
      c.line(ox + 24, oy + 30, ox + 18, oy + 60, 1.5f, th.back_dark);
      c.line(ox + 24, oy + 30, ox + 50, oy + 44, 1.2f, th.back_dark);
      break;
    case 3:  // skull niche
      c.ellipse(ox + 32, oy + 34, 16, 14, th.back_dark);
      c.ellipse(ox + 32, oy + 34, 9, 8, hex("d8ccb0"));
      c.disc(ox + 28.5f, oy + 33, 2.5f, kOutline);
      c.disc(ox + 35.5f, oy + 33, 2.5f, kOutline);
      c.rect(ox + 28, oy + 40, 9, 2, kOutline);
      break;
    case 4:    // candle on an iron bracket, fixed to the left side of the wall
    case 5: {  // the same, mirrored (a flipped room swaps these two)
      bool left = variant == 4;
      auto mx = [&](float x) { return left ? ox + x : ox + T - x; };
      c.rect(int(std::min(mx(4), mx(10))), oy + 30, 6, 14, hex("2b2b3a"));
      c.line(mx(8), oy + 36, mx(26), oy + 36, 2.5f, hex("2b2b3a"));
      c.line(mx(10), oy + 42, mx(22), oy + 36, 1.5f, hex("2b2b3a"));
      c.ellipse(mx(26), oy + 36, 6, 2, hex("2b2b3a"));
      c.glow(mx(26), oy + 22, 22, with_alpha(hex("ffb13b"), 0.75f));
      c.rect(int(mx(26) - 2.5f), oy + 24, 6, 11, hex("f3ead2"));
      c.ellipse(mx(26) + 0.5f, oy + 20, 2.2f, 4, hex("ffd23f"));
      break;
    }
    case 6:  // a garland of marigolds hung across the wall
      for (float t = 0; t <= 1.0f; t += 0.08f) {
        float x = ox + 2 + t * 60, y = oy + 14 + std::sin(t * 3.14159f) * 14;
        c.disc(x, y, 4.2f, kOutline);
        c.disc(x, y, 3.4f, hex("ff9a1f"));
        c.disc(x + 1, y - 1, 1.4f, hex("ffd23f"));
      }
      break;
    case 7:  // a small barred window, lit from inside
      c.glow(ox + 32, oy + 32, 26, with_alpha(hex("ffb13b"), 0.5f));
      c.rect(ox + 18, oy + 16, 28, 32, kOutline);
      c.rect(ox + 21, oy + 19, 22, 26, hex("ffcf6a"));
      c.ellipse(ox + 32, oy + 19, 11, 6, hex("ffcf6a"));
      for (int bx : {27, 32, 37}) c.rect(ox + bx, oy + 14, 2, 32, kOutline);
      break;
    default:
      break;
  }
}

}  // namespace

sf::Image paint_level_tiles(const std::string& theme_name, const ArtBook& art) {
  const Theme th = theme_named(theme_name);
  Canvas c(8 * T, 6 * T);
  auto ox = [](int n) { return (n % 8) * T; };
  auto oy = [](int n) { return (n / 8) * T; };
  ground_cell(c, ox(0), oy(0), th, true, 0);
  ground_cell(c, ox(1), oy(1), th, false, 0);
  ground_cell(c, ox(2), oy(2), th, true, -1);
  ground_cell(c, ox(3), oy(3), th, true, 1);
  slope_cell(c, ox(4), oy(4), th, true);
  slope_cell(c, ox(5), oy(5), th, false);
  ground_cell(c, ox(6), oy(6), th, false, 0);
  ground_cell(c, ox(7), oy(7), th, false, 0);
  portal_cell(c, ox(8), oy(8), hex("ff9a1f"), hex("e2559b"), hex("ffd23f"), false);
  portal_cell(c, ox(9), oy(9), hex("6a3d9a"), hex("2ec4b6"), hex("e6fffb"), true);
  final_portal_cell(c, ox(10), oy(10));
  spikes_cell(c, ox(11), oy(11), th, 30, 4, false);
  spikes_cell(c, ox(12), oy(12), th, 6, 5, true);
  for (int v = 0; v < 8; ++v) backing_cell(c, ox(16 + v), oy(16 + v), th, v);

  // Decorations: each motif plain, then again lit by a candle glow.
  static const char* motifs[] = {"tombstone", "cross",  "candles", "marigold_pot", "skull_pile", "bones",
                                 "cobweb",    "papel",  "lantern", "window",       "fence",      "ofrenda"};
  int n = 24;
  for (int variant = 0; variant < 2; ++variant)
    for (const char* m : motifs) {
      auto it = art.find(m);
      if (it == art.end()) throw std::runtime_error(std::string("no sprite named ") + m + " in the art files");
      if (variant == 1) c.glow(ox(n) + 32, oy(n) + 36, 34, with_alpha(hex("ffb13b"), 0.45f));
      c.paste(it->second, ox(n) + (T - int(it->second.getSize().x)) / 2, oy(n) + (T - int(it->second.getSize().y)));
      ++n;
    }
  return c.image();
}

}  // namespace res
