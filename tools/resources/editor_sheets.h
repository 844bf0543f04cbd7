#pragma once
// The tileset pictures that the level files name for the map editor.
#include <string>

#include "pixel_art.h"

namespace res {

// Writes codes.png and background.png into `folder` (it must exist).
void write_editor_sheets(const ArtBook& art, const std::string& folder);

}  // namespace res
