/*
 * Paints the animation sheets of three figures from lines, discs and ellipses, without image
 * files. A paint function makes a sheet, picks a pose or frame number for each frame it fills and
 * calls the figure's draw function with a Frame, which shifts local coordinates to that frame's
 * place on the sheet. The hero and the skeleton are jointed: reach turns angles into joint
 * positions, and outlined helpers draw the limbs between them. Nothing is sorted by depth, so the
 * order of the calls decides what lies in front.
 */
#include "characters.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace res {

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// These colours are built during static initialisation, so a malformed string here would end the
// program before main.
const Rgba kOutline = hex("1a1026");
const Rgba kBone = hex("f3ead2");
const Rgba kBoneShade = hex("c9bfa6");
const Rgba kMarigold = hex("ff9a1f");
const Rgba kRed = hex("d7263d");

struct Point {
  float x, y;
};

// Angle 0 points straight down, positive angles swing forward (to the right).
Point reach(Point from, float angle_deg, float length) {
  // Y grows downwards, so angle 0 adds the length to y, 90 adds it to x, and 180 points up.
  return {from.x + std::sin(angle_deg * kDeg) * length, from.y + std::cos(angle_deg * kDeg) * length};
}

void outlined_line(Canvas& c, Point a, Point b, float width, Rgba fill, float outline = 1.5f) {
  // The dark line goes first and is wider by the outline on both sides; the fill then leaves just
  // a rim visible. Since parts carry their own rim, a later limb stands out against the one it
  // crosses.
  c.line(a.x, a.y, b.x, b.y, width + outline * 2, kOutline);
  c.line(a.x, a.y, b.x, b.y, width, fill);
}

void outlined_disc(Canvas& c, Point p, float r, Rgba fill, float outline = 1.3f) {
  c.disc(p.x, p.y, r + outline, kOutline);
  c.disc(p.x, p.y, r, fill);
}

// Draws one figure into the frame whose top-left corner is (ox, oy).
struct Frame {
  // Refers to the sheet and does not own it. Drawing is clipped at the sheet's edges, not at the
  // frame's.
  Canvas& canvas;
  float ox, oy;
  Point at(float x, float y) const { return {ox + x, oy + y}; }
};

// ---- the hero: a young man in a white shirt with a red sash ----

struct HeroPose {
  // Angles are in degrees and follow reach. Poses are filled in by position, so reordering these
  // fields would silently mix up the limbs. bob moves the whole figure in pixels, with negative
  // values lifting it.
  float thigh_front, bend_front, thigh_back, bend_back;
  float arm_front, elbow_front, arm_back, elbow_back;
  float bob;
};

void draw_leg(Canvas& c, Point hip, float thigh, float bend, Rgba cloth, Rgba shoe) {
  Point knee = reach(hip, thigh, 9.5f);
  // The bend is subtracted, so the knee folds backwards: thigh 45 with bend 70 leaves the shin at
  // -25. A straight leg is 19 pixels long and reaches from the hip at y 42 to y 61 of a 64-pixel
  // frame.
  Point ankle = reach(knee, thigh - bend, 9.5f);
  outlined_line(c, hip, knee, 5.5f, cloth);
  outlined_line(c, knee, ankle, 5.0f, cloth);
  Point toe{ankle.x + 4.5f, ankle.y + 0.5f};
  outlined_line(c, {ankle.x - 1, ankle.y}, toe, 3.0f, shoe);
}

void draw_arm(Canvas& c, Point shoulder, float angle, float elbow, Rgba sleeve, Rgba skin) {
  Point e = reach(shoulder, angle, 8.0f);
  // The elbow is added, the opposite of the knee, so positive values bring the forearm forwards.
  // At 140 plus 20 the forearm points almost straight up.
  Point hand = reach(e, angle + elbow, 7.5f);
  outlined_line(c, shoulder, e, 4.5f, sleeve);
  outlined_line(c, e, hand, 3.5f, sleeve);
  outlined_disc(c, hand, 2.0f, skin, 1.0f);
}

void draw_hero(const Frame& f, const HeroPose& p) {
  Canvas& c = f.canvas;
  const Rgba skin = hex("c68a5a"), hair = hex("2a1a22"), shirt = kBone, shirt_shade = kBoneShade;
  const Rgba trousers = hex("3b2352"), trousers_back = hex("2b1a3d"), sandal = hex("5a3a28");
  const float b = p.bob;
  Point hip = f.at(32, 42 + b), shoulder = f.at(32, 29 + b);

  // The far arm and leg come first and in darker colours, so the torso and the near limbs cover
  // them and the two sides can be told apart.
  draw_arm(c, {shoulder.x - 1, shoulder.y}, p.arm_back, p.elbow_back, shirt_shade, shade(skin, 0.8f));
  draw_leg(c, {hip.x - 1, hip.y}, p.thigh_back, p.bend_back, trousers_back, shade(sandal, 0.8f));
  // Torso: shirt, then the sash at the waist.
  outlined_line(c, f.at(32, 29 + b), f.at(32, 40 + b), 11.0f, shirt);
  c.line(f.ox + 27.5f, f.oy + 41 + b, f.ox + 36.5f, f.oy + 41 + b, 3.0f, kRed);
  c.line(f.ox + 28, f.oy + 42 + b, f.ox + 25, f.oy + 46 + b, 1.6f, kRed);  // sash end
  draw_leg(c, hip, p.thigh_front, p.bend_front, trousers, sandal);
  // Head, hair, eye and a marigold behind the ear.
  Point head = f.at(33, 19 + b);
  outlined_disc(c, head, 7.0f, skin);
  c.ellipse(head.x - 1.5f, head.y - 3.5f, 7.2f, 4.2f, hair);
  c.ellipse(head.x - 5.0f, head.y - 0.5f, 2.6f, 4.5f, hair);
  // rect works on whole pixels, so the eye position is truncated while the smoothed shapes around
  // it keep their fractions.
  c.rect(int(head.x + 3), int(head.y - 1), 2, 2, kOutline);
  c.line(head.x + 1.5f, head.y + 3.5f, head.x + 4.5f, head.y + 3.5f, 1.0f, shade(skin, 0.6f));
  c.disc(head.x - 5.5f, head.y - 4.5f, 2.4f, kMarigold);
  c.disc(head.x - 5.5f, head.y - 4.5f, 1.0f, hex("ffd23f"));
  // Drawn last so that the near arm passes in front of the torso and the head.
  draw_arm(c, {shoulder.x + 1, shoulder.y}, p.arm_front, p.elbow_front, shirt, skin);
}

// ---- the skeleton: bones, a red scarf and a sombrero ----

struct BonesPose {
  // Like HeroPose but without elbows: draw_skeleton gives both forearms a fixed angle. The order
  // again matters for the positional initialisers.
  float thigh_front, bend_front, thigh_back, bend_back;
  float arm_front, arm_back;
  float bob;
};

void bone(Canvas& c, Point a, Point b, Rgba col = kBone) { outlined_line(c, a, b, 2.0f, col, 1.0f); }

void sombrero(Canvas& c, Point crown, float tilt) {
  // The tilt is in pixels and works on both ends: 2.5 lowers the left end and raises the right one
  // by 2.5, a difference of 5 across the 20-pixel brim.
  Point l{crown.x - 10, crown.y + 3 + tilt}, r{crown.x + 10, crown.y + 3 - tilt};
  c.line(l.x, l.y, r.x, r.y, 4.0f, kOutline);
  c.line(l.x, l.y, r.x, r.y, 2.2f, kMarigold);
  c.ellipse(crown.x, crown.y, 4.5f, 3.5f, kOutline);
  c.ellipse(crown.x, crown.y, 3.5f, 2.6f, kRed);
  c.line(crown.x - 3.5f, crown.y + 1.5f, crown.x + 3.5f, crown.y + 1.5f - tilt * 0.3f, 1.0f, hex("ffd23f"));
}

void skull(Canvas& c, Point p, float r) {
  outlined_disc(c, p, r, kBone, 1.0f);
  // Features scale with r and sit right of the centre, so the skull looks to the right, the way
  // positive angles swing.
  c.disc(p.x + r * 0.1f, p.y - r * 0.05f, r * 0.32f, kOutline);
  c.disc(p.x + r * 0.75f, p.y - r * 0.05f, r * 0.28f, kOutline);
  c.disc(p.x + r * 0.1f, p.y - r * 0.05f, r * 0.12f, kMarigold);
  c.line(p.x + 0.2f * r, p.y + r * 0.65f, p.x + r * 0.9f, p.y + r * 0.65f, 1.0f, kOutline);
}

void draw_skeleton(const Frame& f, const BonesPose& p, bool hat_on = true) {
  Canvas& c = f.canvas;
  const float b = p.bob;
  // Both limb lambdas start from these two points, so bob carries the whole body. The legs measure
  // 12 pixels, from y 25 to y 37 in a 40-pixel frame.
  Point hip = f.at(20, 25 + b), neck = f.at(20, 14 + b);
  auto leg = [&](float thigh, float bend, Rgba col) {
    Point knee = reach(hip, thigh, 6.0f);
    Point ankle = reach(knee, thigh - bend, 6.0f);
    bone(c, hip, knee, col);
    bone(c, knee, ankle, col);
    bone(c, ankle, {ankle.x + 3, ankle.y}, col);
  };
  auto arm = [&](float angle, Rgba col) {
    Point e = reach({neck.x, neck.y + 1}, angle, 5.5f);
    // The forearm is held 25 degrees ahead of the upper arm.
    Point h = reach(e, angle + 25, 5.0f);
    bone(c, {neck.x, neck.y + 1}, e, col);
    bone(c, e, h, col);
  };
  arm(p.arm_back, kBoneShade);
  leg(p.thigh_back, p.bend_back, kBoneShade);
  // Spine, ribs and pelvis.
  bone(c, neck, hip);
  for (int i = 0; i < 3; ++i) {
    // The ribs get narrower going down: half widths of 4.2, 3.5 and 2.8.
    float y = neck.y + 2.5f + i * 2.6f, half = 4.2f - i * 0.7f;
    c.line(neck.x - half, y, neck.x + half, y, 2.6f, kOutline);
    c.line(neck.x - half + 0.5f, y, neck.x + half - 0.5f, y, 1.2f, kBone);
  }
  c.ellipse(hip.x, hip.y, 3.8f, 2.2f, kOutline);
  c.ellipse(hip.x, hip.y, 2.8f, 1.3f, kBone);
  leg(p.thigh_front, p.bend_front, kBone);
  // Red scarf under the skull.
  c.triangle(neck.x - 4, neck.y - 1, neck.x + 4, neck.y - 1, neck.x - 2, neck.y + 4, kRed);
  skull(c, f.at(20, 9 + b), 4.8f);
  // The falling frames pass false and place the hat themselves, apart from the head.
  if (hat_on) sombrero(c, f.at(20, 2.5f + b), 0);
  arm(p.arm_front, kBone);
}

void draw_bone_pile(const Frame& f, float spread) {
  Canvas& c = f.canvas;
  // The spread pushes the outer ends of the two long bones apart and moves the skull by half as
  // much: 3 puts the left end at x 7, the right end at 34 and the skull at 14.5.
  bone(c, f.at(10 - spread, 37), f.at(18, 35));
  bone(c, f.at(22, 37), f.at(31 + spread, 35.5f));
  bone(c, f.at(14, 34), f.at(25, 37), kBoneShade);
  bone(c, f.at(17, 33), f.at(27, 33.5f));
  c.ellipse(f.ox + 21, f.oy + 33, 4.0f, 2.2f, kOutline);  // ribs lying down
  c.line(f.ox + 18, f.oy + 33, f.ox + 24, f.oy + 33, 1.2f, kBone);
  skull(c, f.at(13 + spread * 0.5f, 31), 4.4f);
}

// ---- the ghost: a pale floating soul with a sugar-skull face ----

void draw_ghost(const Frame& f, int k, float alpha) {
  Canvas& c = f.canvas;
  // One full sine period over 9 frames, so frame 8 leads back into frame 0 without a jump. The
  // sway below uses 0.7 per frame, which comes to 6.3 after 9 frames, very nearly a full turn as
  // well.
  const float bob = 2.0f * std::sin(k * 2 * 3.14159265f / 9);
  const Rgba body = with_alpha(hex("e6dcff"), alpha), rim = with_alpha(hex("6a3d9a"), alpha);
  const float cx = 20, cy = 15 + bob;
  c.glow(f.ox + cx, f.oy + cy + 4, 19, with_alpha(hex("b8a2ff"), 0.35f * alpha));
  // Tail: a column of shrinking discs that sways with the frame.
  for (int i = 0; i < 7; ++i) {
    float t = i / 6.0f;
    float x = cx - 2 + std::sin(k * 0.7f + t * 4) * 3 * t - t * 4;
    c.disc(f.ox + x, f.oy + cy + 6 + t * 15, 7.5f * (1 - t * 0.75f) + 0.8f, rim);
  }
  // The same column again in the body colour. Rims and bodies need separate passes; in a single
  // loop the rim of one disc would cut across the body of the disc before it.
  for (int i = 0; i < 7; ++i) {
    float t = i / 6.0f;
    float x = cx - 2 + std::sin(k * 0.7f + t * 4) * 3 * t - t * 4;
    c.disc(f.ox + x, f.oy + cy + 6 + t * 15, 7.5f * (1 - t * 0.75f), body);
  }
  c.disc(f.ox + cx, f.oy + cy, 9.3f, rim);
  c.disc(f.ox + cx, f.oy + cy, 8.3f, body);
  // Reaching hands.
  float reach_x = 9 + std::sin(k * 0.7f) * 1.5f;
  // The hand slides forwards and back by 1.5 pixels in step with the sway of the tail.
  c.disc(f.ox + cx + reach_x, f.oy + cy + 6, 2.4f, rim);
  c.disc(f.ox + cx + reach_x, f.oy + cy + 6, 1.6f, body);
  // Sugar-skull face: marigold-ringed eyes, a stitched mouth, a pink flower on the brow.
  const Rgba eye = with_alpha(kOutline, alpha);
  for (float ex : {cx + 0.5f, cx + 5.5f}) {
    c.disc(f.ox + ex, f.oy + cy, 2.6f, with_alpha(kMarigold, alpha));
    c.disc(f.ox + ex, f.oy + cy, 1.7f, eye);
  }
  c.line(f.ox + cx, f.oy + cy + 5, f.ox + cx + 6, f.oy + cy + 5, 1.0f, eye);
  for (int i = 0; i < 4; ++i)
    c.line(f.ox + cx + 0.5f + i * 1.7f, f.oy + cy + 4, f.ox + cx + 0.5f + i * 1.7f, f.oy + cy + 6, 0.8f, eye);
  c.disc(f.ox + cx + 3, f.oy + cy - 5, 1.6f, with_alpha(hex("e2559b"), alpha));
}

}  // namespace

sf::Image paint_hero_frames() {
  const int fw = 64, fh = 64;
  std::vector<HeroPose> poses = {
      {4, 0, -4, 0, 6, -10, -6, 10, 0},         // standing
      {45, 70, -20, 40, 140, 20, -50, 30, -1},  // airborne
  };
  for (int k = 0; k < 4; ++k) {
    float s = std::sin(k * 90 * kDeg), co = std::cos(k * 90 * kDeg);
    // Four steps of 90 degrees. The legs swing 28 degrees either way around 4, in opposite
    // directions, and each arm swings against the leg on its side. The odd steps, where the stride
    // is widest, are lifted by one pixel.
    poses.push_back({28 * s + 4, 18 + 16 * co, -28 * s + 4, 18 - 16 * co, -26 * s, 20, 26 * s, 20,
                     (k % 2) ? -1.0f : 0.0f});
  }
  // Walking frames start from a stride, not from the standing pose.
  std::rotate(poses.begin() + 2, poses.begin() + 3, poses.end());
  Canvas sheet(fw * int(poses.size()), fh);
  for (size_t n = 0; n < poses.size(); ++n) draw_hero({sheet, float(n * fw), 0}, poses[n]);
  return sheet.image();
}

sf::Image paint_skeleton_frames() {
  const int fw = 40, fh = 40, columns = 8;
  Canvas sheet(fw * columns, fh * 2);
  // Frames run row by row: number 11 is column 3 of row 1, at (120, 40).
  auto frame = [&](int n) { return Frame{sheet, float(n % columns * fw), float(n / columns * fh)}; };
  for (int k = 0; k <= 10; ++k) {
    // Ten steps of 36 degrees make a walk cycle; the remainder gives frame 10 the same pose as
    // frame 0. The lift applies where the cosine is small, in steps 2, 3, 7 and 8, when the legs
    // are furthest apart.
    float ph = (k % 10) * 36 * kDeg, s = std::sin(ph), co = std::cos(ph);
    draw_skeleton(frame(k), {26 * s, 15 + 12 * co, -26 * s, 15 - 12 * co, -30 * s + 20, 30 * s + 10,
                             std::fabs(co) < 0.5f ? -0.8f : 0.0f});
  }
  // Falling apart after a flower: buckle, drop the hat, crumble, lie still.
  draw_skeleton(frame(11), {25, 60, 5, 50, 60, 40, 3}, false);
  // From here the hat is drawn after the body and with its own position: it starts near the head
  // at y 3 and lies at y 30 or lower in the next three frames.
  sombrero(sheet, {frame(11).ox + 27, frame(11).oy + 3}, 2.5f);
  draw_skeleton(frame(12), {50, 110, 30, 100, 80, 60, 7}, false);
  sombrero(sheet, {frame(12).ox + 32, frame(12).oy + 30}, 1.5f);
  draw_bone_pile(frame(13), 3);
  sombrero(sheet, {frame(13).ox + 31, frame(13).oy + 32}, -1);
  // Without spread the bones are at their closest, and this is the last frame drawn; the 16th
  // place on the sheet stays empty.
  draw_bone_pile(frame(14), 0);
  sombrero(sheet, {frame(14).ox + 28, frame(14).oy + 33}, 0);
  sheet.disc(frame(14).ox + 33, frame(14).oy + 36, 2.0f, kMarigold);
  return sheet.image();
}

sf::Image paint_ghost_frames() {
  const int fw = 40, fh = 40, columns = 5;
  Canvas sheet(fw * columns, fh * 2);
  for (int k = 0; k < 10; ++k) {
    Frame f{sheet, float(k % columns * fw), float(k / columns * fh)};
    if (k < 9) {
      draw_ghost(f, k, 0.9f);
    } else {
      // Reuses the pose of frame 4 at low alpha. Overlapping discs add up, so two layers of 0.25
      // reach about 0.44 and the shape fades unevenly. The petals are opaque and alternate between
      // y 34 and 36.
      draw_ghost(f, 4, 0.25f);  // fading away, leaving a few petals
      for (int i = 0; i < 5; ++i) sheet.disc(f.ox + 10 + i * 5, f.oy + 34 + (i % 2) * 2, 1.8f, kMarigold);
    }
  }
  return sheet.image();
}

}  // namespace res
