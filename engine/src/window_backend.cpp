#include "window_backend.h"

#include <SFML/OpenGL.hpp>

#include <alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <stdexcept>

namespace qv::eng {
namespace {

constexpr float kPi = 3.14159265358979f;

sf::Color rgba(uint32_t c) {
  return sf::Color(static_cast<sf::Uint8>(c >> 24), static_cast<sf::Uint8>(c >> 16), static_cast<sf::Uint8>(c >> 8),
                   static_cast<sf::Uint8>(c));
}

// Whether every pixel of the image has full alpha.
bool all_opaque(const sf::Image& img) {
  const sf::Uint8* px = img.getPixelsPtr();
  const size_t n = static_cast<size_t>(img.getSize().x) * img.getSize().y;
  for (size_t i = 0; i < n; ++i)
    if (px[i * 4 + 3] != 255) return false;
  return px != nullptr;
}

// Rotates (dx, dy) by the angle whose cosine is c and sine is s, counter-clockwise on a
// y-down screen.
sf::Vector2f turn(float dx, float dy, float c, float s) { return {dx * c + dy * s, -dx * s + dy * c}; }

// Whether an audio device can be opened, found out once per process. The sound
// libraries write their own complaints about a missing device straight to the error
// stream; they are kept quiet during the probe, and the player gets one line instead.
bool audio_device_present() {
  static const bool present = [] {
    std::fflush(stderr);
    const int saved = dup(2);
    const int quiet = open("/dev/null", O_WRONLY);
    if (saved >= 0 && quiet >= 0) dup2(quiet, 2);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) alcCloseDevice(device);
    if (saved >= 0) {
      dup2(saved, 2);
      close(saved);
    }
    if (quiet >= 0) close(quiet);
    if (!device) std::fprintf(stderr, "warning: no audio device, the game goes on without music\n");
    return device != nullptr;
  }();
  return present;
}

}  // namespace

WindowBackend::WindowBackend(const Container& res)
    : window_(sf::VideoMode(kScreenW, kScreenH), "Marigold", sf::Style::Titlebar | sf::Style::Close),
      res_(&res),
      audio_(audio_device_present()) {
  const char* uncapped = std::getenv("QV_UNCAPPED");
  if (!uncapped || std::string(uncapped) != "1") window_.setFramerateLimit(60);
  window_.setKeyRepeatEnabled(false);
  for (const auto& [id, p] : res.pictures) {
    sf::Texture& t = pictures_[id];
    if (!t.loadFromImage(p.image)) throw std::runtime_error("picture " + std::to_string(id) + ": texture not made");
    t.setRepeated(true);
  }
  for (const auto& [id, ts] : res.tilesets)
    if (!tilesets_[id].loadFromImage(ts.image))
      throw std::runtime_error("tileset " + std::to_string(id) + ": texture not made");
  for (const auto& [id, p] : res.pictures) opaque_pictures_[id] = all_opaque(p.image);
  make_copy_sources();
  set_view(View{});
}

namespace {
using GenFn = void (*)(GLsizei, GLuint*);
using BindFn = void (*)(GLenum, GLuint);
using AttachFn = void (*)(GLenum, GLenum, GLenum, GLuint, GLint);
using StatusFn = GLenum (*)(GLenum);
using BlitFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
using DeleteFn = void (*)(GLsizei, const GLuint*);
constexpr GLenum kFramebuffer = 0x8D40, kReadFramebuffer = 0x8CA8, kDrawFramebuffer = 0x8CA9,
                 kColourAttachment0 = 0x8CE0, kFramebufferComplete = 0x8CD5, kBgra = 0x80E1;
struct FramebufferCalls {
  GenFn gen = nullptr;
  BindFn bind = nullptr;
  AttachFn attach = nullptr;
  StatusFn status = nullptr;
  BlitFn blit = nullptr;
  DeleteFn remove = nullptr;
  bool ok() const { return gen && bind && attach && status && blit && remove; }
};
const FramebufferCalls& framebuffer_calls() {
  static const FramebufferCalls calls = [] {
    FramebufferCalls c;
    c.gen = reinterpret_cast<GenFn>(sf::Context::getFunction("glGenFramebuffers"));
    c.bind = reinterpret_cast<BindFn>(sf::Context::getFunction("glBindFramebuffer"));
    c.attach = reinterpret_cast<AttachFn>(sf::Context::getFunction("glFramebufferTexture2D"));
    c.status = reinterpret_cast<StatusFn>(sf::Context::getFunction("glCheckFramebufferStatus"));
    c.blit = reinterpret_cast<BlitFn>(sf::Context::getFunction("glBlitFramebuffer"));
    c.remove = reinterpret_cast<DeleteFn>(sf::Context::getFunction("glDeleteFramebuffers"));
    return c;
  }();
  return calls;
}
}  // namespace

void WindowBackend::make_copy_sources() {
  if (!window_.setActive(true)) return;
  const FramebufferCalls& gl = framebuffer_calls();
  if (!gl.ok()) return;
  std::vector<sf::Uint8> rows;
  for (const auto& [id, p] : res_->pictures) {
    if (!opaque_pictures_[id] || p.image.getSize() != sf::Vector2u(kScreenW, kScreenH)) continue;
    // Bottom-up and in the window's byte order, so that the copy is a plain one.
    const size_t w = kScreenW, h = kScreenH;
    rows.resize(w * h * 4);
    const sf::Uint8* px = p.image.getPixelsPtr();
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x) {
        const sf::Uint8* s = px + ((h - 1 - y) * w + x) * 4;
        sf::Uint8* d = rows.data() + (y * w + x) * 4;
        d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
      }
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kScreenW, kScreenH, 0, kBgra, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    copy_textures_.push_back(tex);
    gl.gen(1, &fbo);
    gl.bind(kFramebuffer, fbo);
    gl.attach(kFramebuffer, kColourAttachment0, GL_TEXTURE_2D, tex, 0);
    const bool complete = gl.status(kFramebuffer) == kFramebufferComplete;
    gl.bind(kFramebuffer, 0);
    if (!complete) {
      gl.remove(1, &fbo);
      fbo = 0;
    }
    copy_sources_[id] = fbo;
  }
  // The media library keeps its own record of the bound texture.
  window_.resetGLStates();
}

WindowBackend::~WindowBackend() {
  if (copy_textures_.empty() || !window_.setActive(true)) return;
  for (const auto& [id, fbo] : copy_sources_)
    if (fbo != 0) framebuffer_calls().remove(1, &fbo);
  glDeleteTextures(static_cast<GLsizei>(copy_textures_.size()), copy_textures_.data());
}

unsigned WindowBackend::copy_source(int32_t res) const {
  // Only while the window is exactly the screen: the copy is not stretched as drawing is.
  if (window_.getSize() != sf::Vector2u(kScreenW, kScreenH)) return 0;
  const auto it = copy_sources_.find(res);
  return it != copy_sources_.end() ? it->second : 0;
}

void WindowBackend::copy_background(unsigned fbo) {
  const FramebufferCalls& gl = framebuffer_calls();
  gl.bind(kReadFramebuffer, fbo);
  gl.bind(kDrawFramebuffer, 0);
  gl.blit(0, 0, kScreenW, kScreenH, 0, 0, kScreenW, kScreenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.bind(kFramebuffer, 0);
}

void WindowBackend::set_view(const View& v) {
  float w = kScreenW / (v.zoom_x != 0 ? v.zoom_x : 1.f), h = kScreenH / (v.zoom_y != 0 ? v.zoom_y : 1.f);
  sf::Vector2f centre(v.x + kScreenW * 0.5f, v.y + kScreenH * 0.5f);
  world_view_.setCenter(centre);
  world_view_.setSize(w, h);
  // The view turns against the drawing sense, so the scene turns with the camera.
  world_view_.setRotation(-v.rotation);
  float r = (v.rotation != 0) ? std::sqrt(w * w + h * h) : 0;
  float ew = r > 0 ? r : std::fabs(w), eh = r > 0 ? r : std::fabs(h);
  world_rect_ = sf::FloatRect(centre.x - ew * 0.5f, centre.y - eh * 0.5f, ew, eh);
}

bool WindowBackend::visible(float minx, float miny, float maxx, float maxy, bool screen) const {
  sf::FloatRect r = screen ? sf::FloatRect(0, 0, kScreenW, kScreenH) : world_rect_;
  return maxx >= r.left && minx <= r.left + r.width && maxy >= r.top && miny <= r.top + r.height;
}

bool WindowBackend::picture_opaque(int32_t res) const {
  const auto it = opaque_pictures_.find(res);
  return it != opaque_pictures_.end() && it->second;
}

WindowBackend::Layer& WindowBackend::layer(int32_t id) {
  // Drawing comes in runs on one layer: the last one is kept at hand. Map entries stay put.
  if (!last_layer_ || last_layer_id_ != id) {
    last_layer_ = &queued_.layers[id];
    last_layer_id_ = id;
  }
  return *last_layer_;
}

WindowBackend::Batch& WindowBackend::batch(int32_t layer_id, const sf::Texture* tex, bool screen) {
  Layer& l = layer(layer_id);
  if (l.used > 0) {
    Batch& last = l.batches[l.used - 1];
    if (!last.is_text && last.tex == tex && last.screen == screen) return last;
  }
  if (l.used == l.batches.size()) l.batches.emplace_back();
  Batch& b = l.batches[l.used++];
  b.tex = tex;
  b.screen = screen;
  b.opaque = false;
  b.copy = -1;
  b.verts.clear();
  b.is_text = false;
  return b;
}

WindowBackend::Batch& WindowBackend::text_batch(int32_t layer_id, bool screen) {
  Layer& l = layer(layer_id);
  if (l.used == l.batches.size()) l.batches.emplace_back();
  Batch& b = l.batches[l.used++];
  b.tex = nullptr;
  b.screen = screen;
  b.opaque = false;
  b.copy = -1;
  b.verts.clear();
  // The text of this place in the last frame is kept and set anew: no allocation, and the
  // letters' geometry is made again only when the text or its look changed.
  if (!b.text) b.text = std::make_unique<sf::Text>();
  b.is_text = true;
  return b;
}

void WindowBackend::quad(const sf::Texture* tex, sf::FloatRect src, float x, float y, float w, float h, float sx,
                         float sy, float rot, uint32_t colour, int32_t layer, bool screen) {
  float hw = w * sx * 0.5f, hh = h * sy * 0.5f;
  float c = 1, s = 0;
  if (rot != 0) c = std::cos(rot * kPi / 180.f), s = std::sin(rot * kPi / 180.f);
  sf::Vector2f corner[4] = {turn(-hw, -hh, c, s), turn(hw, -hh, c, s), turn(hw, hh, c, s), turn(-hw, hh, c, s)};
  float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
  for (auto& p : corner) {
    p += sf::Vector2f(x, y);
    minx = std::min(minx, p.x), maxx = std::max(maxx, p.x), miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
  }
  if (!visible(minx, miny, maxx, maxy, screen)) return;
  sf::Vector2f uv[4] = {{src.left, src.top},
                        {src.left + src.width, src.top},
                        {src.left + src.width, src.top + src.height},
                        {src.left, src.top + src.height}};
  sf::Color col = rgba(colour);
  Batch& b = batch(layer, tex, screen);
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) b.verts.emplace_back(corner[i], col, uv[i]);
}

void WindowBackend::picture(int32_t res, float x, float y, float sx, float sy, float rot, uint32_t colour,
                            int32_t layer, bool screen) {
  const sf::Texture& t = pictures_.at(res);
  sf::Vector2f size(t.getSize());
  quad(&t, sf::FloatRect(0, 0, size.x, size.y), x, y, size.x, size.y, sx, sy, rot, colour, layer, screen);
}

void WindowBackend::tile(int32_t tileset, int32_t frame, float x, float y, float sx, float sy, float rot,
                         uint32_t colour, int32_t layer, bool screen) {
  const sf::Texture& t = tilesets_.at(tileset);
  // The caller has checked the frame against the tileset; the frame size comes from the manifest.
  const Tileset& info = res_->tilesets.at(tileset);
  float fw = static_cast<float>(info.frame_w), fh = static_cast<float>(info.frame_h);
  // The level-1 camera puts pixel centres on texel edges, so a frame's edge pixels may be
  // sampled a hair outside it: the resource tool's border around every frame meets them.
  sf::FloatRect src(static_cast<float>(info.frame_x(frame)), static_cast<float>(info.frame_y(frame)), fw, fh);
  quad(&t, src, x, y, fw, fh, sx, sy, rot, colour, layer, screen);
}

void WindowBackend::background(int32_t res, float sx, float sy, float rot, int32_t mode, uint32_t colour) {
  const sf::Texture& t = pictures_.at(res);
  sf::Vector2f size(t.getSize());
  Layer& backgrounds = queued_.backgrounds;
  if (backgrounds.used == backgrounds.batches.size()) backgrounds.batches.emplace_back();
  Batch& b = backgrounds.batches[backgrounds.used++];
  b.tex = &t;
  b.screen = true;
  // Only a picture laid texel for texel on the pixels: the renderer's path without
  // blending may round a texture coordinate that falls on a texel edge the other way.
  const bool one_to_one = rot == 0 && sx == 1 && sy == 1 && (mode == 1 || (size.x == kScreenW && size.y == kScreenH));
  b.opaque = one_to_one && picture_opaque(res) && (colour & 0xFFu) == 0xFFu;
  b.copy = b.opaque && (colour == 0xFFFFFFFFu) && size.x == kScreenW && size.y == kScreenH ? res : -1;
  b.verts.clear();
  b.is_text = false;
  float c = 1, s = 0;
  if (rot != 0) c = std::cos(rot * kPi / 180.f), s = std::sin(rot * kPi / 180.f);
  float hw = kScreenW * 0.5f * sx, hh = kScreenH * 0.5f * sy;
  sf::Vector2f mid(kScreenW * 0.5f, kScreenH * 0.5f);
  sf::Vector2f corner[4] = {mid + turn(-hw, -hh, c, s), mid + turn(hw, -hh, c, s), mid + turn(hw, hh, c, s),
                            mid + turn(-hw, hh, c, s)};
  // Mode 1 repeats the picture at its own size; every other mode stretches it.
  float u = mode == 1 ? kScreenW : size.x, v = mode == 1 ? kScreenH : size.y;
  sf::Vector2f uv[4] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
  sf::Color col = rgba(colour);
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) b.verts.emplace_back(corner[i], col, uv[i]);
}

void WindowBackend::triangle(int32_t res, const float q[12], int32_t layer, bool screen) {
  const sf::Texture& t = pictures_.at(res);
  if (!visible(std::min({q[0], q[4], q[8]}), std::min({q[1], q[5], q[9]}), std::max({q[0], q[4], q[8]}),
               std::max({q[1], q[5], q[9]}), screen))
    return;
  Batch& b = batch(layer, &t, screen);
  for (int i = 0; i < 3; ++i)
    b.verts.emplace_back(sf::Vector2f(q[i * 4], q[i * 4 + 1]), sf::Color::White, sf::Vector2f(q[i * 4 + 2], q[i * 4 + 3]));
}

void WindowBackend::line(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, const LineStyle& style,
                         int32_t layer, bool screen) {
  float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  if (!visible(std::min(x1, x2) - style.width, std::min(y1, y2) - style.width, std::max(x1, x2) + style.width,
               std::max(y1, y2) + style.width, screen))
    return;
  sf::Vector2f n(-dy / len * style.width * 0.5f, dx / len * style.width * 0.5f);
  sf::Color a = rgba(c1), z = rgba(c2);
  Batch& b = batch(layer, nullptr, screen);
  auto piece = [&](float t0, float t1) {
    sf::Vector2f p0(x1 + dx * t0, y1 + dy * t0), p1(x1 + dx * t1, y1 + dy * t1);
    auto mix = [&](float t) {
      return sf::Color(static_cast<sf::Uint8>(a.r + (z.r - a.r) * t), static_cast<sf::Uint8>(a.g + (z.g - a.g) * t),
                       static_cast<sf::Uint8>(a.b + (z.b - a.b) * t), static_cast<sf::Uint8>(a.a + (z.a - a.a) * t));
    };
    sf::Color ca = mix(t0), cz = mix(t1);
    sf::Vector2f p[6] = {p0 + n, p1 + n, p1 - n, p0 + n, p1 - n, p0 - n};
    sf::Color c[6] = {ca, cz, cz, ca, cz, ca};
    for (int i = 0; i < 6; ++i) b.verts.emplace_back(p[i], c[i]);
  };
  if (style.pattern == 0xFFFFFFFF) {
    piece(0, 1);
    return;
  }
  // Dashes: each bit of the pattern covers `scale` pixels, bit 0 first.
  float unit = std::max(style.scale, 1.f);
  int steps = static_cast<int>(std::ceil(len / unit));
  for (int i = 0; i < steps && i < 100000; ++i)
    if (style.pattern >> (i % 32) & 1u) piece(i * unit / len, std::min((i + 1) * unit / len, 1.f));
}

sf::FloatRect WindowBackend::text(const Font& font, const char* utf8, float x, float y, const float* box,
                                  int32_t halign, int32_t valign, int32_t layer, bool screen) {
  Batch& b = text_batch(layer, screen);
  sf::Text& t = *b.text;
  // As a new text would stand: the bounds below are read before it is placed.
  t.setPosition(0, 0);
  t.setFont(*font.font);
  t.setString(sf::String::fromUtf8(utf8, utf8 + std::char_traits<char>::length(utf8)));
  t.setCharacterSize(static_cast<unsigned>(std::max(font.size, 1)));
  t.setFillColor(rgba(font.colour));
  t.setStyle(static_cast<sf::Uint32>(font.style) & 7u);
  t.setScale(font.sx, font.sy);
  float px = x, py = y;
  if (box) {
    sf::FloatRect r = t.getGlobalBounds();
    auto place = [](float start, float extent, float size, int32_t mode) {
      if (mode == 1) return start + extent - size;
      if (mode == 2 || mode == 3) return start + (extent - size) * 0.5f;
      return start;
    };
    // Bounds start below the pen's top; align the ink, not the pen.
    px = place(box[0], box[2], r.width, halign) - (r.left - t.getPosition().x);
    py = place(box[1], box[3], r.height, valign) - (valign == 0 ? 0 : r.top - t.getPosition().y);
  }
  t.setPosition(std::round(px), std::round(py));
  const sf::FloatRect ink = t.getGlobalBounds();
  // A text wholly off the screen is not drawn; the margin of one letter height covers
  // the underline and strike-through lines.
  const float m = static_cast<float>(t.getCharacterSize()) * std::max(std::fabs(font.sx), std::fabs(font.sy));
  if (!visible(ink.left - m, ink.top - m, ink.left + ink.width + m, ink.top + ink.height + m, screen)) --this->layer(layer).used;
  return ink;
}

void WindowBackend::physics_outlines(const PhysicsWorld& world, int32_t layer, bool screen) {
  LineStyle thin;
  const uint32_t green = 0x00FF00FF;
  world.each_shape([&](cpShape* s, ShapeKind kind) {
    cpBody* body = cpShapeGetBody(s);
    auto seg = [&](cpVect a, cpVect b) {
      line(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x), static_cast<float>(b.y), green,
           green, thin, layer, screen);
    };
    cpBB bb = cpShapeGetBB(s);
    if (!visible(static_cast<float>(bb.l), static_cast<float>(bb.b), static_cast<float>(bb.r),
                 static_cast<float>(bb.t), screen))
      return;
    if (kind == ShapeKind::Poly) {
      int polys = cpPolyShapeGetCount(s);
      for (int i = 0; i < polys; ++i)
        seg(cpBodyLocalToWorld(body, cpPolyShapeGetVert(s, i)),
            cpBodyLocalToWorld(body, cpPolyShapeGetVert(s, (i + 1) % polys)));
      return;
    }
    if (kind == ShapeKind::Circle) {
      double r = cpCircleShapeGetRadius(s);
      cpVect c = cpBodyLocalToWorld(body, cpCircleShapeGetOffset(s));
      for (int i = 0; i < 16; ++i) {
        double a0 = i * 2 * kPi / 16, a1 = (i + 1) * 2 * kPi / 16;
        seg(cpvadd(c, cpv(r * std::cos(a0), r * std::sin(a0))), cpvadd(c, cpv(r * std::cos(a1), r * std::sin(a1))));
      }
      return;
    }
    seg(cpBodyLocalToWorld(body, cpSegmentShapeGetA(s)), cpBodyLocalToWorld(body, cpSegmentShapeGetB(s)));
  });
}

void WindowBackend::drop_queued() {
  queued_.backgrounds.used = 0;
  for (auto& [id, l] : queued_.layers) l.used = 0;
  last_layer_ = nullptr;
}

void WindowBackend::present(InputState& input, bool whole, bool save, const std::string& file) {
  if (whole) {
    // The new frame is shown and kept; the next one is drawn into the storage of the last.
    std::swap(queued_, shown_);
    shown_.world_view = world_view_;
  }
  drop_queued();
  draw(shown_);
  if (save) {
    sf::Texture shot;
    shot.create(window_.getSize().x, window_.getSize().y);
    shot.update(window_);
    if (!shot.copyToImage().saveToFile(file)) throw std::runtime_error("screenshot " + file + " not saved");
  }
  window_.display();
  read_events(input);
}

void WindowBackend::draw(const FrameDrawing& f) {
  const sf::View screen_view(sf::FloatRect(0, 0, kScreenW, kScreenH));
  // Cleared even under a background that fills the screen: the software renderer then
  // starts each tile afresh instead of reading the last frame's pixels back.
  // A copied background writes every pixel: the clear would be undone at once.
  const Layer& bg = f.backgrounds;
  const bool covered = bg.used > 0 && bg.batches[0].copy >= 0 && copy_source(bg.batches[0].copy) != 0;
  if (!covered) window_.clear(sf::Color::Black);
  // The view is handed over only when it changes: each change costs the renderer a new
  // set-up at the next drawing.
  int current_view = -1;  // none yet, 0 world, 1 screen
  auto draw_layer = [&](const Layer& l) {
    for (size_t i = 0; i < l.used; ++i) {
      const Batch& b = l.batches[i];
      if (current_view != (b.screen ? 1 : 0)) {
        current_view = b.screen ? 1 : 0;
        window_.setView(b.screen ? screen_view : f.world_view);
      }
      if (b.is_text) {
        window_.draw(*b.text);
        continue;
      }
      if (const unsigned fbo = b.copy >= 0 ? copy_source(b.copy) : 0) {
        copy_background(fbo);
      } else if (!b.verts.empty()) {
        // Blending switched off, not merely set to replace: only then does the software
        // renderer leave the pixels below unread. The media library keeps it on otherwise.
        if (b.opaque) glDisable(GL_BLEND);
        window_.draw(b.verts.data(), b.verts.size(), sf::Triangles, sf::RenderStates(b.tex));
        if (b.opaque) glEnable(GL_BLEND);
      }
    }
  };
  draw_layer(bg);
  for (const auto& [id, l] : f.layers) draw_layer(l);
}

void WindowBackend::read_events(InputState& input) {
  const sf::View screen_view(sf::FloatRect(0, 0, kScreenW, kScreenH));
  input.begin_frame();
  sf::Event ev;
  while (window_.pollEvent(ev)) {
    switch (ev.type) {
      case sf::Event::Closed: input.request_close(); break;
      case sf::Event::KeyPressed: input.key(ev.key.code, true); break;
      case sf::Event::KeyReleased: input.key(ev.key.code, false); break;
      case sf::Event::MouseButtonPressed:
      case sf::Event::MouseButtonReleased: {
        int b = ev.mouseButton.button == sf::Mouse::Left ? 0 : ev.mouseButton.button == sf::Mouse::Right ? 1 : -1;
        input.button(b, ev.type == sf::Event::MouseButtonPressed);
        break;
      }
      case sf::Event::MouseMoved: {
        sf::Vector2f p = window_.mapPixelToCoords({ev.mouseMove.x, ev.mouseMove.y}, screen_view);
        input.cursor(p.x, p.y);
        break;
      }
      case sf::Event::LostFocus:
        // Keys let go while the window is away would stay down for ever.
        for (int k = 0; k < InputState::kKeys; ++k) input.key(k, false);
        input.button(0, false);
        input.button(1, false);
        break;
      default: break;
    }
  }
}

void WindowBackend::music(int32_t track, float volume, const Container& res) {
  if (track < 0) {
    if (music_) music_->stop();
    return;
  }
  const auto& file = res.music.at(track);
  if (!audio_) return;
  if (!music_) music_ = std::make_unique<sf::Music>();
  if (!music_->openFromFile(file.string()))
    throw std::runtime_error("music " + std::to_string(track) + " file " + file.string() + " is not a readable OGG");
  music_->setLoop(true);
  music_->setVolume(std::clamp(volume, 0.f, 100.f));
  music_->play();
}

}  // namespace qv::eng
