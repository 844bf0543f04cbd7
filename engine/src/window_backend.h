// The window back end: an SFML window of the screen size, drawing collected per layer
// and presented once per frame, keyboard and mouse events, music.
#pragma once

#include "engine_state.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics.hpp>

#include <map>
#include <memory>
#include <vector>

namespace qv::eng {

class WindowBackend {
 public:
  explicit WindowBackend(const Container& res);
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Drawing; `screen` selects screen space, else world space through the view.
  void quad(const sf::Texture* tex, sf::FloatRect src, float x, float y, float w, float h, float sx, float sy,
            float rot, uint32_t colour, int32_t layer, bool screen);
  void picture(int32_t res, float x, float y, float sx, float sy, float rot, uint32_t colour, int32_t layer,
               bool screen);
  void tile(int32_t tileset, int32_t frame, float x, float y, float sx, float sy, float rot, uint32_t colour,
            int32_t layer, bool screen);
  void background(int32_t res, float sx, float sy, float rot, int32_t mode, uint32_t colour);
  void triangle(int32_t res, const float xyuv[12], int32_t layer, bool screen);
  void line(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, const LineStyle& style,
            int32_t layer, bool screen);
  // Returns the box the letters cover (screen or world pixels, as `screen` says).
  sf::FloatRect text(const Font& font, const char* utf8, float x, float y, const float* box, int32_t halign,
                     int32_t valign, int32_t layer, bool screen);
  void physics_outlines(const PhysicsWorld& world, int32_t layer, bool screen);

  // Forgets the drawing collected since the last presentation.
  void drop_queued();
  void set_view(const View& v);
  // Draws the frame collected (`whole`) or else the last one shown again, saves it when
  // asked, shows it and reads the window's events.
  void present(InputState& input, bool whole, bool save, const std::string& file);
  // Starts the track (-1 stops the music); the engine asks only when the track changes.
  // Without an audio device nothing is played.
  void music(int32_t track, float volume, const Container& res);

 private:
  struct Batch {
    const sf::Texture* tex = nullptr;
    bool screen = false;
    // A background whose every pixel is opaque, laid texel for texel: blending could not
    // change the result, so it is drawn without (the software renderer then skips
    // reading what lies below, about half the cost of the frame's largest drawing).
    bool opaque = false;
    // An opaque, untinted screen-sized background laid texel for texel: copied whole
    // into the frame (the picture number), without the texturing path; -1 otherwise.
    int32_t copy = -1;
    std::vector<sf::Vertex> verts;  // triangles
    // A text batch draws `text`; the object outlives the frame, to be set anew next time.
    bool is_text = false;
    std::unique_ptr<sf::Text> text;
  };
  struct Layer {
    std::vector<Batch> batches;
    size_t used = 0;
  };
  // The drawing of one frame: the backgrounds, then the layers in rising order, and the
  // camera's view of it.
  struct FrameDrawing {
    Layer backgrounds;
    std::map<int32_t, Layer> layers;
    sf::View world_view;
  };
  void draw(const FrameDrawing& f);
  void read_events(InputState& input);
  Layer& layer(int32_t id);
  Batch& batch(int32_t layer, const sf::Texture* tex, bool screen);
  // Whether every texel of the picture is opaque.
  bool picture_opaque(int32_t res) const;
  Batch& text_batch(int32_t layer, bool screen);
  bool visible(float minx, float miny, float maxx, float maxy, bool screen) const;

  // Framebuffers holding the opaque screen-sized pictures, rows bottom-up as the window's
  // are, for the copy of a background; 0 where the driver made none.
  std::map<int32_t, unsigned> copy_sources_;
  std::vector<unsigned> copy_textures_;
  void make_copy_sources();
  // The framebuffer to copy picture `res` from, 0 when it cannot be copied now.
  unsigned copy_source(int32_t res) const;
  void copy_background(unsigned fbo);

  sf::RenderWindow window_;
  const Container* res_;
  std::map<int32_t, sf::Texture> pictures_, tilesets_;
  std::map<int32_t, bool> opaque_pictures_;
  // The frame being drawn, and the last whole one shown, kept to be shown again while
  // the frame step has no whole frame (see Engine::whole_frame_queued).
  FrameDrawing queued_, shown_;
  Layer* last_layer_ = nullptr;
  int32_t last_layer_id_ = 0;
  sf::View world_view_;
  sf::FloatRect world_rect_;
  // Made at the first track, and only with an audio device: without one every audio
  // object of the media library reports errors, several lines each time.
  std::unique_ptr<sf::Music> music_;
  bool audio_ = false;
};

}  // namespace qv::eng
