#pragma once
// Small drawing toolkit over sf::Image for the procedural pictures: colour
// blending, shapes, gradients and a repeatable value noise (no random source,
// so every build of the container gives the same files).
#include <SFML/Graphics/Image.hpp>
#include <cstdint>
#include <string>

namespace res {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba hex(const std::string& text);  // "rrggbb" or "rrggbbaa"
Rgba mix(Rgba a, Rgba b, float t);
Rgba with_alpha(Rgba c, float a);
Rgba shade(Rgba c, float factor);  // factor < 1 darkens, > 1 lightens

// Repeatable pseudo-random values in [0, 1).
float hash01(int x, int y, int seed);
float value_noise(float x, float y, int seed);     // smooth, period-free
float fractal_noise(float x, float y, int seed);   // a few octaves of value_noise

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }
  sf::Image& image() { return img_; }
  const sf::Image& image() const { return img_; }

  void set(int x, int y, Rgba c);    // replaces
  void blend(int x, int y, Rgba c);  // alpha-composites over what is there
  Rgba get(int x, int y) const;

  void rect(int x, int y, int w, int h, Rgba c);
  void disc(float cx, float cy, float r, Rgba c);           // anti-aliased edge
  void ring(float cx, float cy, float r, float width, Rgba c);
  void ellipse(float cx, float cy, float rx, float ry, Rgba c);
  void line(float x0, float y0, float x1, float y1, float width, Rgba c);
  void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
  void vertical_gradient(Rgba top, Rgba bottom);
  void glow(float cx, float cy, float r, Rgba c);  // soft radial light
  void paste(const sf::Image& src, int x, int y);  // alpha-composites src

  void save(const std::string& path) const;

 private:
  int w_, h_;
  sf::Image img_;
};

}  // namespace res
