// The HUD pieces, the compass, the story-screen panel and the lady of the dead.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "canvas.h"
#include "painters.h"

namespace res {

namespace {

const Rgba kOutline = hex("1a1026");
const Rgba kBone = hex("f3ead2");
const Rgba kMarigold = hex("ff9a1f");
const Rgba kGold = hex("ffd23f");
const Rgba kPink = hex("e2559b");
const Rgba kTeal = hex("2ec4b6");
const Rgba kPurple = hex("6a3d9a");

void rounded_rect(Canvas& c, float x, float y, float w, float h, float r, Rgba col) {
  for (int j = int(y); j < int(y + h); ++j)
    for (int i = int(x); i < int(x + w); ++i) {
      float dx = std::max({x + r - (i + 0.5f), (i + 0.5f) - (x + w - r), 0.0f});
      float dy = std::max({y + r - (j + 0.5f), (j + 0.5f) - (y + h - r), 0.0f});
      float d = std::sqrt(dx * dx + dy * dy);
      float edge = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      if (edge > 0) c.blend(i, j, with_alpha(col, col.a * edge));
    }
}

void marigold(Canvas& c, float x, float y, float r) {
  c.disc(x, y, r + 1, kOutline);
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.785f;
    c.disc(x + std::cos(a) * r * 0.55f, y + std::sin(a) * r * 0.55f, r * 0.5f, kMarigold);
  }
  c.disc(x, y, r * 0.45f, kGold);
}

// Aged paper in bone white: light enough for the game's black text on top.
void parchment(Canvas& c, float x, float y, float w, float h, int seed) {
  for (int j = int(y); j < int(y + h); ++j)
    for (int i = int(x); i < int(x + w); ++i) {
      float n = fractal_noise(i / 40.0f, j / 40.0f, seed);
      float fleck = hash01(i, j, seed) < 0.015f ? 0.06f : 0.0f;
      c.set(i, j, shade(mix(hex("fbf4e2"), hex("eedcb4"), n), 1.0f - fleck));
    }
}

// Picture 9 is centred at (126, 38), picture 10 at the fill's centre (105, 24). The plate
// reaches past the screen's top-left corner so that, on screen, it lies behind the HP bar,
// the three item counts (y 50..80) and the rope line (y 108..).
Canvas hud_plate() {
  constexpr int W = 288, H = 208, ox = 18, oy = 66;  // screen (0, 0) in the picture
  Canvas c(W, H);
  auto plate = [&](float x1, float y1, float r) {  // screen corner -> a bordered card
    rounded_rect(c, 0, 0, ox + x1, oy + y1, r, kOutline);
    rounded_rect(c, 0, 0, ox + x1 - 2, oy + y1 - 2, r - 1, kMarigold);
    rounded_rect(c, 0, 0, ox + x1 - 6, oy + y1 - 6, r - 3, kOutline);
  };
  plate(262, 92, 14);  // the bar and the counts
  plate(150, 142, 14);  // the tab with the rope left
  Canvas paper(W, H);
  parchment(paper, 0, 0, W, H, 47);
  // Inside a card whose bottom-right corner (x1, y1) is rounded with radius r.
  auto in_card = [](float x, float y, float x1, float y1, float r) {
    if (x >= x1 || y >= y1) return false;
    if (x <= x1 - r || y <= y1 - r) return true;
    return std::hypot(x - (x1 - r), y - (y1 - r)) <= r;
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (in_card(x + 0.5f, y + 0.5f, ox + 254, oy + 84, 9) || in_card(x + 0.5f, y + 0.5f, ox + 142, oy + 134, 9))
        c.set(x, y, paper.get(x, y));
  // Papel picado notches along the bottom edge of the counts row.
  for (int i = 0; i < 7; ++i) {
    float cx = ox + 160 + i * 14;
    if (cx > ox + 236) break;
    c.triangle(cx - 4, oy + 84, cx + 4, oy + 84, cx, oy + 79, with_alpha(kPink, 0.7f));
  }
  // A sugar skull guards the right end of the bar.
  float sx = ox + 224, sy = oy + 24;
  c.disc(sx, sy, 12, kOutline);
  c.disc(sx, sy, 10.5f, kBone);
  c.disc(sx - 4, sy - 1, 3.3f, kOutline);
  c.disc(sx + 4, sy - 1, 3.3f, kOutline);
  c.disc(sx - 4, sy - 1, 1.4f, kPink);
  c.disc(sx + 4, sy - 1, 1.4f, kTeal);
  c.triangle(sx - 1.2f, sy + 4, sx + 1.2f, sy + 4, sx, sy + 1.5f, kOutline);
  c.line(sx - 5, sy + 7, sx + 5, sy + 7, 1.2f, kOutline);
  c.disc(sx, sy - 7, 2, kMarigold);
  // Little marigolds at the card's corners.
  marigold(c, ox + 250, oy + 86, 6);
  marigold(c, ox + 138, oy + 136, 6);
  return c;
}

Canvas hud_trough() {
  Canvas c(186, 28);
  rounded_rect(c, 0, 0, 186, 28, 6, kOutline);
  rounded_rect(c, 1.5f, 1.5f, 183, 25, 5, kBone);
  rounded_rect(c, 3, 3, 180, 22, 3, kOutline);
  c.rect(4, 4, 178, 20, hex("2b1a3d"));
  return c;
}

Canvas hud_fill() {
  Canvas c(256, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 256; ++x) {
      Rgba col = mix(hex("ff6a3d"), hex("b5172f"), y / 19.0f);
      if (y < 5) col = mix(col, hex("ffd23f"), 0.5f * (1 - y / 5.0f));
      if ((x + y) % 16 < 2) col = shade(col, 0.85f);  // a faint woven stripe
      c.set(x, y, col);
    }
  return c;
}

Canvas compass_dial() {
  Canvas c(128, 128);
  c.disc(64, 64, 62, kOutline);
  c.disc(64, 64, 59, hex("b8862b"));
  c.disc(64, 64, 53, kOutline);
  c.disc(64, 64, 51, hex("f2e6cf"));
  for (int i = 0; i < 16; ++i) {  // the mysterious writing round the rim
    float a = i * 3.14159f / 8;
    float r0 = i % 4 == 0 ? 36 : 42;
    c.line(64 + std::cos(a) * r0, 64 + std::sin(a) * r0, 64 + std::cos(a) * 49, 64 + std::sin(a) * 49,
           i % 4 == 0 ? 3.0f : 1.5f, hex("6b4430"));
  }
  for (int i = 0; i < 12; ++i) {
    float a = i * 3.14159f / 6 + 0.26f;
    c.disc(64 + std::cos(a) * 56, 64 + std::sin(a) * 56, 2, i % 2 ? kPink : kTeal);
  }
  // A sugar skull in the face of the dial.
  c.disc(64, 64, 20, with_alpha(kBone, 0.9f));
  c.disc(57, 61, 5, with_alpha(hex("6a3d9a"), 0.5f));
  c.disc(71, 61, 5, with_alpha(hex("6a3d9a"), 0.5f));
  c.line(56, 74, 72, 74, 1.5f, with_alpha(hex("6a3d9a"), 0.5f));
  return c;
}

// The needle points along +x from the picture's centre, where it turns.
Canvas compass_needle() {
  Canvas c(104, 20);
  c.triangle(52, 3, 102, 10, 52, 17, kOutline);
  c.triangle(52, 5, 98, 10, 52, 15, hex("d7263d"));
  c.triangle(52, 3, 12, 10, 52, 17, kOutline);
  c.triangle(52, 5, 15, 10, 52, 15, kBone);
  c.disc(52, 10, 6, kOutline);
  c.disc(52, 10, 4, kGold);
  return c;
}

// Centred under the story text (which starts near (160, 105) and runs down in 35 px lines):
// a bone-white paper in a marigold frame, papel picado along its top and bottom edges.
Canvas story_panel() {
  constexpr int W = 1040, H = 600;
  Canvas c(W, H);
  rounded_rect(c, 0, 0, W, H, 28, kOutline);
  rounded_rect(c, 4, 4, W - 8, H - 8, 25, kMarigold);
  rounded_rect(c, 12, 12, W - 24, H - 24, 19, kOutline);
  Canvas paper(W, H);
  parchment(paper, 0, 0, W, H, 53);
  for (int y = 15; y < H - 15; ++y)
    for (int x = 15; x < W - 15; ++x) {
      float dx = std::max({36.0f - x, x - (W - 37.0f), 0.0f}), dy = std::max({36.0f - y, y - (H - 37.0f), 0.0f});
      if (dx * dx + dy * dy <= 21 * 21) {
        // A faint warm shadow towards the frame, like old paper.
        float edge = std::min({x - 15.0f, W - 16.0f - x, y - 15.0f, H - 16.0f - y});
        Rgba col = paper.get(x, y);
        if (edge < 18) col = mix(col, hex("e2c58f"), 0.5f * (1 - edge / 18));
        c.set(x, y, col);
      }
    }
  // Papel picado: small cut-paper flags hanging inside the top edge and standing on the bottom.
  const Rgba flags[] = {kPink, kMarigold, kTeal, kGold, kPurple};
  for (int i = 0; i < 24; ++i) {
    float x = 64 + i * 38.5f;
    Rgba col = with_alpha(flags[i % 5], 0.85f);
    c.rect(int(x), 15, 26, 16, col);
    c.triangle(x, 31, x + 13, 38, x + 26, 31, col);
    c.disc(x + 13, 22, 3, paper.get(int(x + 13), 22));
    c.rect(int(x), H - 31, 26, 16, col);
    c.triangle(x, H - 31, x + 13, H - 38, x + 26, H - 31, col);
    c.disc(x + 13, H - 22, 3, paper.get(int(x + 13), H - 22));
  }
  c.line(40, 15, W - 40, 15, 2, kOutline);
  for (float cx : {34.0f, W - 34.0f})
    for (float cy : {34.0f, H - 34.0f}) marigold(c, cx, cy, 16);
  return c;
}

// The lady of the dead: a tall skeletal lady in a purple gown under a flowered hat.
Canvas lady_figure() {
  Canvas c(200, 320);
  c.glow(100, 170, 84, with_alpha(kPurple, 0.45f));
  // Gown.
  c.triangle(100, 110, 22, 318, 178, 318, kOutline);
  c.triangle(100, 116, 28, 314, 172, 314, kPurple);
  for (int i = 0; i < 7; ++i) c.line(36 + i * 22, 300, 100, 130, 1.5f, shade(kPurple, 0.7f));
  for (int i = 0; i < 9; ++i) c.disc(34 + i * 16.5f, 306, 5, i % 2 ? kMarigold : kPink);  // hem of flowers
  // Arms spread to bar the way.
  c.line(88, 128, 34, 160, 10, kOutline);
  c.line(112, 128, 166, 160, 10, kOutline);
  c.line(88, 128, 34, 160, 7, kPurple);
  c.line(112, 128, 166, 160, 7, kPurple);
  for (float hx : {30.0f, 170.0f}) {
    c.line(hx, 160, hx + (hx < 100 ? -8 : 8), 170, 2.5f, kBone);
    c.line(hx, 160, hx, 172, 2.5f, kBone);
    c.line(hx, 160, hx + (hx < 100 ? 7 : -7), 171, 2.5f, kBone);
  }
  // Neck, collar and skull face.
  c.rect(94, 96, 12, 20, kBone);
  for (int i = 0; i < 8; ++i) c.disc(76 + i * 7, 116, 4, i % 2 ? kGold : kTeal);
  c.ellipse(100, 74, 26, 30, kOutline);
  c.ellipse(100, 74, 24, 28, kBone);
  for (float ex : {90.0f, 110.0f}) {
    c.disc(ex, 70, 8, kOutline);
    c.disc(ex, 70, 3.5f, kMarigold);
    for (int i = 0; i < 8; ++i) c.disc(ex + std::cos(i * 0.785f) * 10, 70 + std::sin(i * 0.785f) * 10, 1.6f, kPink);
  }
  c.triangle(97, 84, 103, 84, 100, 79, kOutline);
  c.line(88, 92, 112, 92, 2, kOutline);
  for (int i = 0; i < 6; ++i) c.line(89 + i * 4.4f, 89, 89 + i * 4.4f, 95, 1, kOutline);
  c.disc(100, 54, 4, kTeal);
  // The wide hat heaped with marigolds.
  c.ellipse(100, 44, 70, 12, kOutline);
  c.ellipse(100, 44, 67, 10, hex("2b1a3d"));
  c.ellipse(100, 30, 34, 20, kOutline);
  c.ellipse(100, 30, 32, 18, hex("2b1a3d"));
  for (int i = 0; i < 7; ++i) marigold(c, 64 + i * 12, 24 + (i % 2) * 6, 8);
  marigold(c, 150, 40, 7);
  c.disc(48, 40, 6, kPink);
  return c;
}

// `src` at `factor` (below 1) times its size: each pixel the mean of 4 x 4 samples of the area
// it covers, weighted by their opacity, so that the drawing's soft edges stay soft.
sf::Image shrunk(const sf::Image& src, float factor) {
  const int sw = int(src.getSize().x), sh = int(src.getSize().y);
  const int w = int(std::ceil(sw * factor)), h = int(std::ceil(sh * factor));
  sf::Image out;
  out.create(unsigned(w), unsigned(h), sf::Color::Transparent);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < 16; ++k) {
        const int sx = int((x + (k % 4 + 0.5f) / 4) / factor), sy = int((y + (k / 4 + 0.5f) / 4) / factor);
        if (sx >= sw || sy >= sh) continue;
        const sf::Color p = src.getPixel(unsigned(sx), unsigned(sy));
        r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
      }
      if (a > 0)
        out.setPixel(unsigned(x), unsigned(y),
                     sf::Color(sf::Uint8(r / a), sf::Uint8(g / a), sf::Uint8(b / a), sf::Uint8(a / 16)));
    }
  return out;
}

// Her screen centres this picture at (850, 450) on the paper, whose inside runs to x 1145 and
// y 645 (the flags along its bottom edge reach up to y 622 left of x 1095). The fourteen lines
// of text, from x 158, reach x 1100 in the upper half but only x 1025 from y 428 down and
// x 980 from y 463. So she stands in the paper's lower right corner at 0.7 of her size,
// x 1032..1144 and y 393..609 on the screen, the brim of her hat above the line at y 428 and
// all of her right of the shorter lines below it.
Canvas lady() {
  constexpr int W = 600, H = 340;  // on the screen: x 550..1150, y 280..620
  constexpr float kSize = 0.7f;
  Canvas c(W, H);
  c.paste(shrunk(lady_figure().image(), kSize), 1018 - 550, 386 - 280);
  return c;
}

}  // namespace

sf::Image paint_interface(const std::string& name, const ArtBook&) {
  if (name == "hud_plate") return hud_plate().image();
  if (name == "hud_trough") return hud_trough().image();
  if (name == "hud_fill") return hud_fill().image();
  if (name == "compass_dial") return compass_dial().image();
  if (name == "compass_needle") return compass_needle().image();
  if (name == "story_panel") return story_panel().image();
  if (name == "lady") return lady().image();
  throw std::runtime_error("unknown painter " + name);
}

}  // namespace res
