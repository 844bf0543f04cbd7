#pragma once
// Reads the catalogue of the asset folder and writes the resource container.
#include <string>

namespace res {

// assets: the source folder (holds catalogue.txt); out: the container folder.
// Returns the number of resources written.
int build_container(const std::string& assets, const std::string& out);

}  // namespace res
