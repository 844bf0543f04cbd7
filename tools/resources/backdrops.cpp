// Full-screen pictures (1280x720): the level backdrops and the story-screen backgrounds.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "canvas.h"
#include "painters.h"

namespace res {

namespace {

constexpr int W = 1280, H = 720;
const Rgba kOutline = hex("1a1026");

void stars(Canvas& c, int count, int seed, float max_y) {
  for (int i = 0; i < count; ++i) {
    float x = hash01(i, 1, seed) * W, y = hash01(i, 2, seed) * max_y, b = hash01(i, 3, seed);
    c.disc(x, y, 0.6f + b * 1.1f, with_alpha(hex("fff8e6"), 0.4f + 0.6f * b));
  }
}

// A silhouette band: the ground line follows layered noise.
void hills(Canvas& c, float base, float height, float scale, Rgba col, int seed) {
  for (int x = 0; x < W; ++x) {
    float top = base - height * fractal_noise(x / scale, 0.5f, seed);
    for (int y = int(top); y < H; ++y) c.blend(x, y, col);
  }
}

void tombstone_silhouette(Canvas& c, float x, float ground, float s, Rgba col) {
  c.rect(int(x - 10 * s), int(ground - 26 * s), int(20 * s), int(26 * s), col);
  c.disc(x, ground - 26 * s, 10 * s, col);
}

void cross_silhouette(Canvas& c, float x, float ground, float s, Rgba col) {
  c.rect(int(x - 2.5f * s), int(ground - 40 * s), int(5 * s), int(40 * s), col);
  c.rect(int(x - 12 * s), int(ground - 30 * s), int(24 * s), int(5 * s), col);
}

void candle(Canvas& c, float x, float y, float s) {
  c.glow(x, y - 6 * s, 40 * s, with_alpha(hex("ffb13b"), 0.55f));
  c.rect(int(x - 2 * s), int(y - 5 * s), int(4 * s) + 1, int(10 * s), hex("f3ead2"));
  c.ellipse(x, y - 8 * s, 1.6f * s, 3.2f * s, hex("ffd23f"));
}

// A pale haze of moon and candle light along the top of a level's sky: the debug
// overlay's black text runs down from there.
void light_band(Canvas& c, Rgba col) {
  for (int y = 0; y < 180; ++y) {
    float a = 0.55f * (1 - y / 180.0f) * (1 - y / 180.0f);
    for (int x = 0; x < W; ++x) c.blend(x, y, with_alpha(col, a));
  }
}

void petals(Canvas& c, int count, int seed, float y0, float y1) {
  for (int i = 0; i < count; ++i) {
    float x = hash01(i, 4, seed) * W, y = y0 + hash01(i, 5, seed) * (y1 - y0);
    c.ellipse(x, y, 2.5f, 1.5f, with_alpha(hex("ff9a1f"), 0.5f + 0.5f * hash01(i, 6, seed)));
  }
}

Canvas graveyard(bool title) {
  Canvas c(W, H);
  c.vertical_gradient(hex("120a24"), hex("5b2a6e"));
  if (!title) light_band(c, hex("e6d6f2"));
  stars(c, 260, 3, 420);
  c.glow(1010, 150, 220, with_alpha(hex("ffe9a8"), 0.35f));
  c.disc(1010, 150, 62, hex("fff2cf"));
  c.disc(985, 135, 10, with_alpha(hex("e6d8b0"), 0.8f));
  c.disc(1030, 170, 14, with_alpha(hex("e6d8b0"), 0.8f));
  hills(c, 470, 120, 260, hex("2b1740"), 5);
  // The village church on the far hill, windows lit for the night of the dead.
  const Rgba church = hex("1d1030");
  c.rect(250, 300, 120, 120, church);
  c.rect(285, 230, 50, 80, church);
  c.triangle(280, 232, 310, 180, 340, 232, church);
  c.rect(307, 160, 6, 24, church);
  c.rect(300, 166, 20, 5, church);
  for (int i = 0; i < 3; ++i) c.rect(268 + i * 34, 340, 12, 22, hex("ffb13b"));
  c.glow(310, 360, 90, with_alpha(hex("ff9a1f"), 0.35f));
  hills(c, 560, 70, 180, hex("1a0f2b"), 9);
  for (int i = 0; i < 22; ++i) {
    float x = 30 + i * 58 + hash01(i, 7, 1) * 30, s = 0.9f + hash01(i, 8, 1) * 0.6f;
    if (i % 3 == 1) cross_silhouette(c, x, 640, s, hex("110a1d"));
    else tombstone_silhouette(c, x, 640, s, hex("110a1d"));
  }
  c.rect(0, 630, W, H - 630, hex("0d0716"));
  for (int i = 0; i < 14; ++i) candle(c, 50 + i * 92 + hash01(i, 9, 2) * 40, 640 + hash01(i, 10, 2) * 30, 1.4f);
  petals(c, 160, 11, 630, 720);
  if (title) {  // marigold garlands along the top and bottom
    for (int x = 0; x < W; x += 14) {
      float sag = 30 + 26 * std::sin(x / float(W) * 3.14159f * 4);
      for (float y : {sag, H - 18.0f}) {
        c.disc(x, y, 9, hex("ff9a1f"));
        c.disc(x + 4, y - 3, 5, hex("ffd23f"));
      }
    }
  }
  return c;
}

Canvas catacombs() {
  Canvas c(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float n = fractal_noise(x / 90.0f, y / 90.0f, 17);
      Rgba col = mix(hex("2a1b2e"), hex("120b16"), n);
      // Walls of stacked skulls in the middle distance.
      int row = y / 26, sx = (x + (row % 2) * 14) % 28, sy = y % 26;
      float dx = sx - 14, dy = sy - 12;
      if (y > 180 && y < 600 && dx * dx / 110 + dy * dy / 95 < 1) {
        col = mix(col, hex("8f8270"), 0.35f);
        if ((std::fabs(dx + 4) < 2.5f || std::fabs(dx - 4) < 2.5f) && std::fabs(dy + 1) < 2.5f) col = hex("140c18");
      }
      c.set(x, y, col);
    }
  // Arches of the ossuary.
  for (int i = 0; i < 5; ++i) {
    float cx = 128 + i * 256;
    c.ring(cx, 190, 118, 22, hex("3a2a3a"));
    c.rect(int(cx - 129), 190, 22, 530, hex("3a2a3a"));
    c.rect(int(cx + 107), 190, 22, 530, hex("3a2a3a"));
  }
  for (int i = 0; i < 18; ++i) candle(c, 40 + i * 72 + hash01(i, 3, 4) * 30, 560 + hash01(i, 4, 4) * 120, 1.3f);
  c.glow(640, 360, 700, with_alpha(hex("ff9a1f"), 0.08f));
  light_band(c, hex("f3e2c0"));
  petals(c, 90, 19, 600, 720);
  return c;
}

Canvas deep_world() {
  Canvas c(W, H);
  c.vertical_gradient(hex("1b1045"), hex("0d3b4a"));
  light_band(c, hex("d8f2ee"));
  // Ribbons of light across the sky of the dead.
  for (int band = 0; band < 3; ++band)
    for (int x = 0; x < W; ++x) {
      float y = 140 + band * 90 + 50 * std::sin(x / 170.0f + band * 1.7f) + 20 * std::sin(x / 61.0f + band);
      Rgba col = band == 1 ? hex("2ec4b6") : hex("e2559b");
      for (int d = -30; d < 30; ++d) c.blend(x, int(y + d), with_alpha(col, 0.10f * (1 - std::abs(d) / 30.0f)));
    }
  stars(c, 200, 29, 500);
  // The bridge of marigold petals arching to the town of the dead.
  for (float t = 0; t <= 1; t += 0.0015f) {
    float x = 80 + t * 1120, y = 520 - std::sin(t * 3.14159f) * 260;
    c.disc(x, y, 5, with_alpha(hex("ff9a1f"), 0.85f));
    c.disc(x, y - 5, 2.5f, with_alpha(hex("ffd23f"), 0.8f));
  }
  c.glow(640, 270, 260, with_alpha(hex("ff9a1f"), 0.12f));
  // The town: stacked houses in sugar-skull colours, lit windows.
  const Rgba colours[] = {hex("e2559b"), hex("2ec4b6"), hex("ff9a1f"), hex("6a3d9a"), hex("ffd23f")};
  for (int i = 0; i < 34; ++i) {
    float x = hash01(i, 1, 31) * W, w = 40 + hash01(i, 2, 31) * 60, h = 60 + hash01(i, 3, 31) * 160;
    float base = 620 - hash01(i, 4, 31) * 40;
    Rgba col = shade(colours[i % 5], 0.45f);
    c.rect(int(x), int(base - h), int(w), int(h + 100), col);
    c.triangle(x - 6, base - h, x + w / 2, base - h - 30, x + w + 6, base - h, shade(col, 0.8f));
    for (int j = 0; j < int(h / 34); ++j)
      c.rect(int(x + w / 2 - 5), int(base - h + 14 + j * 34), 10, 14, hex("ffd88a"));
  }
  hills(c, 680, 60, 200, hex("0a0a24"), 33);
  petals(c, 120, 37, 300, 720);
  return c;
}

// How far (x, y) lies from the story text's area, x 140..1145 and y 95..610 on the screen, in
// units of that area's half size: up to 1 inside it, a rounded square around its middle.
float from_text_area(int x, int y) {
  const float dx = (x - 642.0f) / 560.0f, dy = (y - 352.0f) / 290.0f;
  return std::pow(std::pow(std::fabs(dx), 4.0f) + std::pow(std::fabs(dy), 4.0f), 0.25f);
}

Canvas story_back() {
  Canvas c(W, H);
  // Dusk rather than deep night: the story panel sits on it and the frame around it stays lively.
  c.vertical_gradient(hex("5a3a84"), hex("b0607f"));
  for (int y = 0; y < H; ++y)  // a soft vignette
    for (int x = 0; x < W; ++x) {
      float dx = (x - W / 2.0f) / (W / 2.0f), dy = (y - H / 2.0f) / (H / 2.0f);
      c.blend(x, y, with_alpha(hex("2a1640"), std::min(1.0f, (dx * dx + dy * dy) * 0.3f)));
    }
  // The dawn the endings wake into, lavender above and rose below: the screens without the
  // paper put their black text straight on it, so it is light wherever a line can run and
  // fades into the dusk beyond. The paper covers it on the other screens.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float d = from_text_area(x, y), t = std::clamp((1.35f - d) / 0.35f, 0.0f, 1.0f);
      const Rgba dawn = mix(hex("c69cd9"), hex("eaa8ae"), float(y) / H);
      c.blend(x, y, with_alpha(dawn, t * t * (3 - 2 * t)));
    }
  // Papel picado: a string of cut paper flags along the top.
  const Rgba colours[] = {hex("e2559b"), hex("ff9a1f"), hex("2ec4b6"), hex("ffd23f"), hex("6a3d9a")};
  c.line(0, 14, W, 14, 2, hex("f3ead2"));
  for (int i = 0; i < 20; ++i) {
    int x = 8 + i * 64;
    Rgba col = colours[i % 5];
    c.rect(x, 14, 48, 40, col);
    c.triangle(x, 54, x + 24, 66, x + 48, 54, col);
    c.disc(x + 24, 34, 7, hex("4a2c70"));
    c.disc(x + 12, 24, 3, hex("4a2c70"));
    c.disc(x + 36, 24, 3, hex("4a2c70"));
  }
  for (int i = 0; i < 26; ++i) candle(c, 30 + i * 50, 705, 1.1f);
  petals(c, 80, 41, 660, 720);
  return c;
}

}  // namespace

sf::Image paint_backdrop(const std::string& name, const ArtBook&) {
  if (name == "graveyard") return graveyard(false).image();
  if (name == "title") return graveyard(true).image();
  if (name == "catacombs") return catacombs().image();
  if (name == "deep_world") return deep_world().image();
  if (name == "story") return story_back().image();
  throw std::runtime_error("unknown painter " + name);
}

}  // namespace res
