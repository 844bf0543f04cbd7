// The resource container: a folder with manifest.json and numbered pictures, tilesets,
// fonts, music tracks and raw byte resources.
#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qv::eng {

// Without its pixels (a back end that shows no picture) `image` stays empty.
struct Picture {
  sf::Vector2u size;
  sf::Image image;
};

// Frames are cut row by row. Each may carry a border of `border` pixels on every side (a copy
// of its edge pixels), so that sampling a hair past a frame's edge never reaches its neighbour.
struct Tileset {
  sf::Vector2u size;
  sf::Image image;
  int frame_w = 0, frame_h = 0, border = 0, columns = 0, rows = 0;
  int frames() const { return columns * rows; }
  // Top-left pixel of a frame's own picture, inside its border.
  int frame_x(int frame) const { return frame % columns * (frame_w + 2 * border) + border; }
  int frame_y(int frame) const { return frame / columns * (frame_h + 2 * border) + border; }
};

struct Container {
  std::filesystem::path root;
  std::map<int32_t, Picture> pictures;
  std::map<int32_t, Tileset> tilesets;
  std::map<int32_t, std::vector<char>> fonts;  // TTF bytes
  std::map<int32_t, std::filesystem::path> font_files;  // where each font was read from
  std::map<int32_t, std::filesystem::path> music;
  std::map<int32_t, std::vector<char>> raw;
  std::map<int32_t, std::filesystem::path> raw_files;  // where each raw resource was read from
};

// Whether the pictures are decoded into pixels and kept, or only checked whole.
enum class Pixels { kept, checked };

// Finds `name` (an absolute path, else beside the executable, else in the working
// directory), reads its manifest and loads every entry. Throws naming what is missing
// or unreadable.
Container open_container(const std::string& name, Pixels pixels);

// Drops the pixels once the back end has made its textures of them.
void drop_pixels(Container& c);

}  // namespace qv::eng
