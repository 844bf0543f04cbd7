/*
 * Turns the text of an art file into named images in one pass over its lines. Outside a sprite a
 * line is a directive or a comment; inside one it is a pixel row until "end". The palette grows in
 * file order, so a colour must be defined before the rows that use it. The first error throws with
 * the origin and line number, and no partial book is returned.
 */
#include "pixel_art.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "canvas.h"

namespace res {

namespace {

// The added half rounds to the nearest step instead of cutting off: 0.5 gives 128. Channels must
// lie in 0..1 to fit a byte.
sf::Color to_color(Rgba c) {
  return sf::Color(sf::Uint8(c.r * 255 + 0.5f), sf::Uint8(c.g * 255 + 0.5f), sf::Uint8(c.b * 255 + 0.5f),
                   sf::Uint8(c.a * 255 + 0.5f));
}

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

}  // namespace

ArtBook parse_art(const std::string& text, const std::string& origin) {
  ArtBook book;
  std::map<char, sf::Color> palette{{'.', sf::Color::Transparent}};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(origin + ":" + std::to_string(number) + ": " + what);
  };

  std::string name;
  int scale = 1;
  std::vector<std::string> rows;
  bool in_sprite = false;

  while (std::getline(in, line)) {
    ++number;
    line = trim_right(line);
    if (in_sprite) {
      if (line == "end") {
        if (rows.empty()) fail("sprite " + name + " has no rows");
        sf::Image img;
        // The first row can stand for the width because rows of other widths were refused on
        // reading. A row of 8 symbols at scale 4 becomes 32 pixels.
        img.create(unsigned(rows[0].size() * scale), unsigned(rows.size() * scale), sf::Color::Transparent);
        for (size_t y = 0; y < rows.size(); ++y)
          for (size_t x = 0; x < rows[y].size(); ++x) {
            sf::Color c = palette.at(rows[y][x]);
            for (int j = 0; j < scale; ++j)
              for (int i = 0; i < scale; ++i) img.setPixel(unsigned(x * scale + i), unsigned(y * scale + j), c);
          }
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // shows up.
        if (!book.emplace(name, img).second) fail("sprite " + name + " defined twice");
        in_sprite = false;
        continue;
      }
      // Leading spaces are only indentation, so transparent pixels on the left need dots. A '#'
      // here is an ordinary symbol, not a comment.
      std::string row = line;
      size_t indent = row.find_first_not_of(' ');
      row = indent == std::string::npos ? "" : row.substr(indent);
      if (row.empty()) fail("empty row in sprite " + name);
      if (!rows.empty() && row.size() != rows[0].size()) fail("row width differs in sprite " + name);
      // Checking now lets the error carry this row's line number, and palette.at cannot fail at
      // "end".
      for (char ch : row)
        if (!palette.count(ch)) fail(std::string("unknown colour symbol '") + ch + "' in sprite " + name);
      rows.push_back(row);
      continue;
    }
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "color") {
      std::string symbol, value;
      if (!(words >> symbol >> value) || symbol.size() != 1) fail("expected: color <symbol> <rrggbb>");
      if (symbol == ".") fail("'.' is always transparent");
      palette[symbol[0]] = to_color(hex(value));
    } else if (word == "sprite") {
      if (!(words >> name)) fail("expected: sprite <name> [scale <n>]");
      scale = 1;
      std::string key;
      if (words >> key) {
        if (key != "scale" || !(words >> scale) || scale < 1 || scale > 16) fail("bad scale");
      }
      rows.clear();
      in_sprite = true;
    } else {
      fail("unknown directive " + word);
    }
  }
  if (in_sprite) fail("sprite " + name + " is not closed by end");
  return book;
}

ArtBook load_art(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << f.rdbuf();
  return parse_art(ss.str(), path);
}

}  // namespace res
