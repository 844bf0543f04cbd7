#pragma once
// Pictures drawn by code rather than as text grids: backdrops, the HUD pieces,
// the compass, the story-screen pieces and the level tilesets.
#include <SFML/Graphics/Image.hpp>
#include <string>

#include "pixel_art.h"

namespace res {

// `art` holds every sprite of the art files, for painters that place motifs.
// Unknown names raise an error naming them.
sf::Image paint(const std::string& name, const ArtBook& art);

// Level tilesets (64x64 frames, 8 columns, 48 frames) for one theme.
sf::Image paint_level_tiles(const std::string& theme, const ArtBook& art);

sf::Image paint_backdrop(const std::string& name, const ArtBook& art);
sf::Image paint_interface(const std::string& name, const ArtBook& art);

}  // namespace res
