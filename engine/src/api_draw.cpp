// Drawing, view, text and GUI panels. Every call is checked and recorded; the window back
// end (when there is one) collects it for the next presentation.
#include "engine/engine.h"
#include "engine_state.h"
#include "window_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using qv::eng::engine;

namespace {

[[noreturn, gnu::noinline, gnu::cold]] void not_finite(const char* fn) {
  throw std::runtime_error(std::string(fn) + ": a coordinate is not a finite number");
}

// |v| <= the largest float fails only for an infinity or a NaN. The values stay in
// registers and the tests are joined without branches: sprites and tiles pass here
// thousands of times a frame.
template <class... F>
[[gnu::always_inline]] inline void finite(const char* fn, F... values) {
  constexpr float kMax = std::numeric_limits<float>::max();
  if (!((std::fabs(static_cast<float>(values)) <= kMax) & ...)) [[unlikely]]
    not_finite(fn);
}

// The same test as a value, for the paths that return early when all five pass. A
// finite value times zero is zero, an infinity or a NaN times zero is NaN, so the sum
// of the five products is zero exactly when all five are finite: a few independent
// multiplies and adds, with nothing to gather into a vector first.
[[gnu::always_inline]] inline bool all_finite(float a, float b, float c, float d, float e) {
  const float z = 0.0f;
  return ((a * z + b * z) + (c * z + d * z)) + e * z == 0.0f;
}

void need_picture(const char* fn, int32_t res) {
  if (!engine().container(fn).pictures.count(res))
    throw std::runtime_error(std::string(fn) + ": picture " + std::to_string(res) + " is not in the resource container");
}

[[noreturn, gnu::noinline, gnu::cold]] void no_frame(int32_t tileset, int32_t frame, int32_t frames) {
  throw std::runtime_error("DrawTiled: tileset " + std::to_string(tileset) + " has no frame " + std::to_string(frame) +
                           " (it has " + std::to_string(frames) + ")");
}

[[gnu::noinline]] const qv::eng::Tileset& find_tileset(qv::eng::Engine& e, int32_t id) {
  const auto& sets = e.container("DrawTiled").tilesets;
  auto it = sets.find(id);
  if (it == sets.end())
    throw std::runtime_error("DrawTiled: tileset " + std::to_string(id) + " is not in the resource container");
  e.last_tileset_id = id;
  e.last_tileset = &it->second;
  return it->second;
}

// Levels draw thousands of tiles a frame, mostly from one tileset: the last one is remembered.
inline const qv::eng::Tileset& tileset_of(qv::eng::Engine& e, int32_t id) {
  if (e.last_tileset && e.last_tileset_id == id) [[likely]]
    return *e.last_tileset;
  return find_tileset(e, id);
}

void need_text(const char* fn, const char* text) {
  if (!text) throw std::runtime_error(std::string(fn) + ": no text");
}

// The record of presented frames keeps where the letters of a text landed.
void note_ink(qv::eng::Engine& e, const sf::FloatRect& ink) {
  if (!e.recording || !e.keep_presented || e.queued.empty()) return;
  float* out = e.queued.back().ink;
  out[0] = ink.left, out[1] = ink.top, out[2] = ink.width, out[3] = ink.height;
}

}  // namespace

extern "C" {

void Sprite(int32_t res, float x, float y, float sx, float sy, float rot, uint32_t colour) {
  auto& e = engine();
  // Tested here as well: the argument lists would otherwise be built on every call.
  if (e.recording) e.record("Sprite", {res, colour}, {x, y, sx, sy, rot});
  need_picture("Sprite", res);
  finite("Sprite", x, y, sx, sy, rot);
  if (e.window) e.window->picture(res, x, y, sx, sy, rot, colour, e.layer, e.screen_space(e.layer));
}

int32_t TilesetFrames(int32_t tileset) {
  auto& e = engine();
  e.record("TilesetFrames", {tileset}, {});
  return tileset_of(e, tileset).frames();
}

}  // extern "C"

namespace {

// All of DrawTiled, in its order: the record, the checks, the window.
[[gnu::noinline]] void draw_tiled(int32_t tileset, int32_t frame, float x, float y, float sx, float sy, float rot,
                                  uint32_t colour) {
  auto& e = engine();
  if (e.recording) e.record("DrawTiled", {tileset, frame, colour}, {x, y, sx, sy, rot});
  const qv::eng::Tileset& set = tileset_of(e, tileset);
  if (frame < 0 || frame >= set.frames()) [[unlikely]]
    no_frame(tileset, frame, set.frames());
  finite("DrawTiled", x, y, sx, sy, rot);
  if (e.window) e.window->tile(tileset, frame, x, y, sx, sy, rot, colour, e.layer, e.screen_space(e.layer));
  e.quiet_tileset_id = tileset;
  e.quiet_tileset_frames = !e.recording && !e.window ? static_cast<uint32_t>(set.frames()) : 0;
}

[[gnu::noinline]] void set_layer(int32_t layer) {
  auto& e = engine();
  if (e.recording) e.record("SetLayer", {layer}, {});
  e.layer = layer;
}

}  // namespace

extern "C" {

// A level's tiles pass here thousands of times a frame. Headless and unrecorded, a tile
// of the tileset drawn last whose values pass the checks leaves nothing to do: that
// case returns at once, without saving a register; every other goes the whole way.
void DrawTiled(int32_t tileset, int32_t frame, float x, float y, float sx, float sy, float rot, uint32_t colour) {
  const qv::eng::Engine* e = qv::eng::detail::current;
  if (e && e->quiet_tileset_id == tileset && static_cast<uint32_t>(frame) < e->quiet_tileset_frames &&
      all_finite(x, y, sx, sy, rot)) [[likely]]
    return;
  draw_tiled(tileset, frame, x, y, sx, sy, rot, colour);
}

void Background(int32_t res, float sx, float sy, float rot, int32_t mode, uint32_t colour) {
  auto& e = engine();
  // While the world stands still (setting 9 at 0) a background is a story screen's first
  // drawing. A screen can open in the middle of a frame, and the level and HUD queued
  // before it must not show over the screen's first frame.
  if (e.world_still()) e.drop_queued();
  e.record("Background", {res, mode, colour}, {sx, sy, rot});
  need_picture("Background", res);
  finite("Background", sx, sy, rot);
  if (e.window) e.window->background(res, sx, sy, rot, mode, colour);
}

void TexturedTriangle(int32_t res, float x1, float y1, float u1, float v1, float x2, float y2, float u2, float v2,
                      float x3, float y3, float u3, float v3) {
  auto& e = engine();
  e.record("TexturedTriangle", {res}, {x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3});
  need_picture("TexturedTriangle", res);
  finite("TexturedTriangle", x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3);
  const float q[12] = {x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3};
  if (e.window) e.window->triangle(res, q, e.layer, e.screen_space(e.layer));
}

void Line(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  auto& e = engine();
  e.record("Line", {colour1, colour2}, {x1, y1, x2, y2});
  finite("Line", x1, y1, x2, y2);
  if (e.window) e.window->line(x1, y1, x2, y2, colour1, colour2, e.line, e.layer, e.screen_space(e.layer));
}

void LineSettings(float width, uint32_t pattern, float scale) {
  auto& e = engine();
  e.record("LineSettings", {pattern}, {width, scale});
  finite("LineSettings", width, scale);
  e.line = {std::max(width, 0.f), pattern, scale};
}

void SetLayer(int32_t layer) {
  qv::eng::Engine* e = qv::eng::detail::current;
  if (e && !e->recording) [[likely]] {
    e->layer = layer;
    return;
  }
  set_layer(layer);
}

void Camera(float x, float y, float zoom_x, float zoom_y, float rotation) {
  auto& e = engine();
  e.record("Camera", {}, {x, y, zoom_x, zoom_y, rotation});
  finite("Camera", x, y, zoom_x, zoom_y, rotation);
  if (zoom_x <= 0 || zoom_y <= 0) throw std::runtime_error("Camera: zoom must be above 0");
  e.view = {x, y, zoom_x, zoom_y, rotation};
  if (e.window) e.window->set_view(e.view);
}

void DrawText(int32_t font, const char* text, float x, float y) {
  auto& e = engine();
  e.record("DrawText", {font}, {x, y}, text);
  need_text("DrawText", text);
  const auto& f = e.font(font, "DrawText");
  finite("DrawText", x, y);
  if (e.window) note_ink(e, e.window->text(f, text, x, y, nullptr, 0, 0, e.layer, e.screen_space(e.layer)));
}

void DrawTextBoxed(int32_t font, const char* text, float x, float y, float w, float h, int32_t halign,
                   int32_t valign) {
  auto& e = engine();
  e.record("DrawTextBoxed", {font, halign, valign}, {x, y, w, h}, text);
  need_text("DrawTextBoxed", text);
  const auto& f = e.font(font, "DrawTextBoxed");
  finite("DrawTextBoxed", x, y, w, h);
  const float box[4] = {x, y, w, h};
  if (e.window) note_ink(e, e.window->text(f, text, x, y, box, halign, valign, e.layer, e.screen_space(e.layer)));
}

void Panel(int32_t id, int32_t parent, float px, float py, float w, float h, int32_t mode_w, int32_t mode_h) {
  auto& e = engine();
  e.record("Panel", {id, parent, mode_w, mode_h}, {px, py, w, h});
  finite("Panel", px, py, w, h);
  if (id <= 0) throw std::runtime_error("Panel: id " + std::to_string(id) + " must be above 0 (0 is the screen)");
  qv::eng::PanelBox screen;
  screen.ow = screen.iw = qv::eng::kScreenW;
  screen.oh = screen.ih = qv::eng::kScreenH;
  qv::eng::PanelBox* p = &screen;
  if (parent != 0) {
    auto it = e.panels.find(parent);
    if (it == e.panels.end())
      throw std::runtime_error("Panel " + std::to_string(id) + ": parent panel " + std::to_string(parent) +
                               " is not declared in this frame");
    p = &it->second;
  }
  qv::eng::PanelBox box;
  // Per axis: 1 fills the parent, 4 stacks after the previous stacked sibling, else the
  // given size at the parent's inner origin.
  auto axis = [](int32_t mode, float inner_pos, float inner_size, float& flow, float size, float& pos, float& out) {
    if (mode == 1) {
      pos = inner_pos, out = inner_size;
    } else if (mode == 4) {
      pos = inner_pos + flow, out = size;
      flow += size;
    } else {
      pos = inner_pos, out = size;
    }
  };
  axis(mode_w, p->ix, p->iw, p->flow_x, w, box.ox, box.ow);
  axis(mode_h, p->iy, p->ih, p->flow_y, h, box.oy, box.oh);
  box.ix = box.ox + px;
  box.iy = box.oy + py;
  box.iw = std::max(0.f, box.ow - 2 * px);
  box.ih = std::max(0.f, box.oh - 2 * py);
  e.panels[id] = box;
  e.last_panel = box;
}

float GetGUICoord(int32_t i) {
  const auto& b = engine().last_panel;
  switch (i) {
    case 0: return b.ix;
    case 1: return b.iy;
    case 2: return b.iw;
    case 3: return b.ih;
    case 4: return b.ow;
    case 5: return b.oh;
    default: return 0;
  }
}

void DebugPhysicsRender() {
  auto& e = engine();
  e.record("DebugPhysicsRender", {}, {});
  if (e.window && e.physics_world) e.window->physics_outlines(*e.physics_world, e.layer, e.screen_space(e.layer));
}

}  // extern "C"
