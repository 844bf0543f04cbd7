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

// Pictures 9 and 10 are centred on the HP bar: 10 at the fill's centre, 9 a little right of and below it.
Canvas hud_plate() {
  Canvas c(248, 56);
  rounded_rect(c, 0, 0, 248, 56, 12, with_alpha(kOutline, 0.75f));
  rounded_rect(c, 2, 2, 244, 52, 10, with_alpha(hex("3b2352"), 0.7f));
  // A sugar skull guards the right end of the bar.
  float sx = 222, sy = 16;
  c.disc(sx, sy, 12, kOutline);
  c.disc(sx, sy, 10.5f, kBone);
  c.disc(sx - 4, sy - 1, 3.3f, kOutline);
  c.disc(sx + 4, sy - 1, 3.3f, kOutline);
  c.disc(sx - 4, sy - 1, 1.4f, kPink);
  c.disc(sx + 4, sy - 1, 1.4f, kTeal);
  c.triangle(sx - 1.2f, sy + 4, sx + 1.2f, sy + 4, sx, sy + 1.5f, kOutline);
  c.line(sx - 5, sy + 7, sx + 5, sy + 7, 1.2f, kOutline);
  c.disc(sx, sy - 7, 2, kMarigold);
  for (int i = 0; i < 6; ++i) marigold(c, 24 + i * 34, 47, 4);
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

Canvas story_panel() {
  Canvas c(1040, 600);
  rounded_rect(c, 0, 0, 1040, 600, 28, with_alpha(kOutline, 0.85f));
  rounded_rect(c, 6, 6, 1028, 588, 24, with_alpha(kMarigold, 0.9f));
  rounded_rect(c, 12, 12, 1016, 576, 20, with_alpha(hex("1e1033"), 0.92f));
  for (int x = 40; x < 1000; x += 40) {
    c.disc(x, 12, 3, kGold);
    c.disc(x + 20, 588, 3, kGold);
  }
  for (float cx : {30.0f, 1010.0f})
    for (float cy : {30.0f, 570.0f}) marigold(c, cx, cy, 14);
  return c;
}

// The lady of the dead: a tall skeletal lady in a purple gown under a flowered hat.
Canvas lady() {
  Canvas c(200, 320);
  c.glow(100, 170, 140, with_alpha(kPurple, 0.45f));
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
