// make_resources <assets folder> <resource folder>
#include <exception>
#include <iostream>

#include "build.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_resources <assets folder> <resource folder>\n";
    return 2;
  }
  try {
    int count = res::build_container(argv[1], argv[2]);
    std::cout << "resource container: " << count << " resources in " << argv[2] << "\n";
  } catch (const std::exception& e) {
    std::cerr << "make_resources: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
