#pragma once
// Runtime tilesets give every frame a border of copies of its own edge pixels. The level-1
// camera stands on half pixels, so the window samples frames exactly on their edges; with
// the frames packed without gaps, a line of the neighbouring frame would show along every
// tile. Header only: the engine's window test lays its tileset out the same way.
#include <SFML/Graphics/Image.hpp>

namespace res {

constexpr int kFrameBorder = 1;

// `sheet` holds frames of fw x fh packed without gaps, row by row; the result holds the same
// frames in the same order and columns, each (fw + 2 border) x (fh + 2 border) with the
// frame in the middle.
inline sf::Image with_frame_borders(const sf::Image& sheet, int fw, int fh, int border = kFrameBorder) {
  const int columns = int(sheet.getSize().x) / fw, rows = int(sheet.getSize().y) / fh;
  const int sw = fw + 2 * border, sh = fh + 2 * border;
  sf::Image out;
  out.create(unsigned(columns * sw), unsigned(rows * sh), sf::Color::Transparent);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      for (int y = -border; y < fh + border; ++y)
        for (int x = -border; x < fw + border; ++x) {
          const int fx = x < 0 ? 0 : x >= fw ? fw - 1 : x, fy = y < 0 ? 0 : y >= fh ? fh - 1 : y;
          out.setPixel(unsigned(c * sw + border + x), unsigned(r * sh + border + y),
                       sheet.getPixel(unsigned(c * fw + fx), unsigned(r * fh + fy)));
        }
  return out;
}

}  // namespace res
