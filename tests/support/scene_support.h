#pragma once
// Helpers for tests that play the whole game on small rooms of their own.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace test_support {

// Makes <working folder>/<run> the working folder, with its "levels" a link to
// `levels`, so that rooms are named as a player names a level; returns the
// folder left, to come back to.
inline std::filesystem::path enter_room_folder(const std::string& run, const std::string& levels) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  const fs::path folder = home / run;
  fs::create_directories(folder);
  // Test programs run in parallel: another one may make the link first.
  std::error_code ignored;
  fs::create_directory_symlink(levels, folder / "levels", ignored);
  fs::current_path(folder);
  return home;
}

// Input script lines "<frame> <command>" with every frame moved on by `base`;
// lines without a frame number are left out.
inline std::string shifted_script(const std::string& lines, int64_t base) {
  std::istringstream in(lines);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int64_t f;
    std::string rest;
    if (!(words >> f)) continue;
    std::getline(words, rest);
    out << base + f << rest << "\n";
  }
  return out.str();
}

}  // namespace test_support
