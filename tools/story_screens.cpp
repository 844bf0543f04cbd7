// Pictures for people checking what the player sees (run by tools/screenshots, on a display):
//
//   story_screens <folder>             every story screen's first frame as story-NN.png (NN its
//                                      number), and all of them on story-sheet.png at half size;
//                                      each file is printed with its text's contrast
//   story_screens closeup <in> <out>   the HUD corner and the middle of a level screenshot,
//                                      three times as large, side by side
//
// The screens are shown by the game's own show_modal, one engine start each, with the window
// back end; each is left by a close request after its first frame.
#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_reset.h"
#include "game/globals.h"
#include "story/modal.h"
#include "story/modal_texts.h"
#include "app/trees.h"
#include "qv/headless.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "story_screens: %s\n", what.c_str());
  std::exit(1);
}

sf::Image load(const fs::path& file) {
  sf::Image img;
  if (!img.loadFromFile(file.string())) fail(file.string() + " is not a readable picture");
  return img;
}

void save(const sf::Image& img, const fs::path& file) {
  if (!img.saveToFile(file.string())) fail("cannot write " + file.string());
}

// Copies the w x h area at (sx, sy) of `from` onto `to` at (dx, dy), each pixel `zoom` times
// as large (zoom 1: as it is).
void blit(const sf::Image& from, int sx, int sy, int w, int h, sf::Image& to, int dx, int dy, int zoom) {
  for (int y = 0; y < h * zoom; ++y)
    for (int x = 0; x < w * zoom; ++x)
      to.setPixel(unsigned(dx + x), unsigned(dy + y), from.getPixel(unsigned(sx + x / zoom), unsigned(sy + y / zoom)));
}

// Half size, each pixel the mean of four.
sf::Image halved(const sf::Image& img) {
  sf::Image out;
  out.create(img.getSize().x / 2, img.getSize().y / 2);
  for (unsigned y = 0; y < out.getSize().y; ++y)
    for (unsigned x = 0; x < out.getSize().x; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (unsigned k = 0; k < 4; ++k) {
        const sf::Color c = img.getPixel(2 * x + k % 2, 2 * y + k / 2);
        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
      }
      out.setPixel(x, y, sf::Color(sf::Uint8(sum[0] / 4), sf::Uint8(sum[1] / 4), sf::Uint8(sum[2] / 4),
                                   sf::Uint8(sum[3] / 4)));
    }
  return out;
}

// WCAG relative luminance of a pixel's colour, 0 for black to 1 for white.
double luminance(sf::Color p) {
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(p.r / 255.0) + 0.7152 * linear(p.g / 255.0) + 0.0722 * linear(p.b / 255.0);
}

// The contrast of a screen's text against what lies behind it, as the WCAG ratio (L1 + 0.05)
// / (L2 + 0.05): the ink is every black pixel where the text runs, the background every pixel
// 3 or 4 pixels from the nearest ink, past the letters' soft edges. The least and the median.
std::pair<double, double> text_contrast(const sf::Image& shot) {
  const int w = int(shot.getSize().x), h = int(shot.getSize().y), reach = 4;
  std::vector<int> near(size_t(w) * size_t(h), reach + 1);
  double ink = 0;
  int inked = 0;
  for (int y = 95; y < std::min(h, 650); ++y)
    for (int x = 140; x < std::min(w, 1145); ++x) {
      const sf::Color p = shot.getPixel(unsigned(x), unsigned(y));
      if (p.r + p.g + p.b > 15) continue;
      ink += luminance(p), ++inked;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          int& d = near[size_t(ny) * size_t(w) + size_t(nx)];
          d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
        }
    }
  const double text = inked ? ink / inked : 0;
  std::vector<double> ratios;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const int d = near[size_t(y) * size_t(w) + size_t(x)]; d >= 3 && d <= reach)
        ratios.push_back((luminance(shot.getPixel(unsigned(x), unsigned(y))) + 0.05) / (text + 0.05));
  if (ratios.empty()) return {0, 0};
  std::sort(ratios.begin(), ratios.end());
  return {ratios.front(), ratios[ratios.size() / 2]};
}

fs::path shoot(int32_t id, const fs::path& folder) {
  char name[32];
  std::snprintf(name, sizeof name, "story-%02d.png", static_cast<int>(id));
  const fs::path file = folder / name;
  fs::remove(file);
  setenv("QV_SCREENSHOT_FRAME", "1", 1);
  setenv("QV_SCREENSHOT_FILE", file.string().c_str(), 1);
  qv::headless::reset_window();
  qv::headless::set_recording(false);
  qv::headless::set_frame_limit(1);
  reset_program_globals();
  GameWorld world;
  auto root = build_root_systems(world);
  root->init();
  show_modal(id);
  qv::headless::reset();  // closes the window
  if (!fs::exists(file)) fail("screen " + std::to_string(id) + " was not saved to " + file.string());
  return file;
}

void story_sheet(const fs::path& folder) {
  fs::create_directories(folder);
  std::vector<sf::Image> small;
  for (const int32_t id : modal_text_ids()) {
    const fs::path file = shoot(id, folder);
    const sf::Image shot = load(file);
    const auto [least, median] = text_contrast(shot);
    std::printf("%s (text contrast: least %.1f, median %.1f)\n", file.string().c_str(), least, median);
    small.push_back(halved(shot));
  }
  const int columns = 4, w = int(small[0].getSize().x), h = int(small[0].getSize().y), gap = 8;
  const int rows = (int(small.size()) + columns - 1) / columns;
  sf::Image sheet;
  sheet.create(unsigned(columns * (w + gap) + gap), unsigned(rows * (h + gap) + gap), sf::Color(40, 40, 40));
  for (size_t n = 0; n < small.size(); ++n)
    blit(small[n], 0, 0, w, h, sheet, gap + int(n % columns) * (w + gap), gap + int(n / columns) * (h + gap), 1);
  save(sheet, folder / "story-sheet.png");
  std::printf("%s\n", (folder / "story-sheet.png").string().c_str());
}

// The HUD corner and the middle of the screen, where the camera keeps the player.
void closeup(const fs::path& in, const fs::path& out) {
  const sf::Image shot = load(in);
  if (shot.getSize().x < 1280 || shot.getSize().y < 720) fail(in.string() + " is smaller than the game's screen");
  const int w = 320, h = 180, zoom = 3, gap = 8;
  sf::Image img;
  img.create(unsigned(2 * w * zoom + gap), unsigned(h * zoom), sf::Color(40, 40, 40));
  blit(shot, 0, 0, w, h, img, 0, 0, zoom);
  blit(shot, 640 - w / 2, 360 - h / 2, w, h, img, w * zoom + gap, 0, zoom);
  save(img, out);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "closeup") {
      closeup(argv[2], argv[3]);
    } else if (argc == 2) {
      story_sheet(argv[1]);
    } else {
      std::fprintf(stderr, "usage: story_screens <folder>\n       story_screens closeup <level shot> <out>\n");
      return 2;
    }
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return 0;
}
