#pragma once
// Pixel art kept as text: a file holds a palette ("color <symbol> <rrggbb[aa]>")
// and any number of pictures ("sprite <name> [scale <n>]", then one text row per
// pixel row, then "end"). "." is always transparent; "#" starts a comment line.
#include <SFML/Graphics/Image.hpp>
#include <map>
#include <string>

namespace res {

using ArtBook = std::map<std::string, sf::Image>;

// Parses the text of one art file; `origin` names it in error messages.
ArtBook parse_art(const std::string& text, const std::string& origin);
ArtBook load_art(const std::string& path);

}  // namespace res
