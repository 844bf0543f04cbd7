#pragma once
// Reads the catalogue of the asset folder and writes the resource container.
#include <string>

#include "pixel_art.h"

namespace res {

// Every sprite of the art/*.txt files of the folder; a name defined twice is an error.
ArtBook load_all_art(const std::string& art_dir);

// assets: the source folder (holds catalogue.txt); out: the container folder.
// Returns the number of resources written.
int build_container(const std::string& assets, const std::string& out);

}  // namespace res
