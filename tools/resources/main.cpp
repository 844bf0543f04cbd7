// make_resources <assets folder> <resource folder>
// make_resources --editor-sheets <assets folder> <folder>
//   the two tileset pictures the level files name for the map editor (see editor_sheets.h)
#include <exception>
#include <iostream>
#include <string>

#include "build.h"
#include "editor_sheets.h"

int main(int argc, char** argv) {
  const bool sheets = argc == 4 && std::string(argv[1]) == "--editor-sheets";
  if (argc != 3 && !sheets) {
    std::cerr << "usage: make_resources <assets folder> <resource folder>\n"
                 "       make_resources --editor-sheets <assets folder> <folder>\n";
    return 2;
  }
  try {
    if (sheets) {
      res::write_editor_sheets(res::load_all_art(std::string(argv[2]) + "/art"), argv[3]);
      std::cout << "editor sheets: codes.png and background.png in " << argv[3] << "\n";
    } else {
      int count = res::build_container(argv[1], argv[2]);
      std::cout << "resource container: " << count << " resources in " << argv[2] << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "make_resources: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
