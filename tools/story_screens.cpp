// Pictures for people checking what the player sees (run by tools/screenshots, on a display):
//
//   story_screens <folder>             every story screen's first frame as story-NN.png (NN its
//                                      number), and all of them on story-sheet.png at half size
//   story_screens closeup <in> <out>   the HUD corner and the middle of a level screenshot,
//                                      three times as large, side by side
//
// The screens are shown by the game's own show_modal, one engine start each, with the window
// back end; each is left by a close request after its first frame.
#include <SFML/Graphics/Image.hpp>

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
    std::printf("%s\n", file.string().c_str());
    small.push_back(halved(load(file)));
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
