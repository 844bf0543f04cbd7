#pragma once
// Helpers of the fuzz targets: a private scratch folder for inputs that the
// readers only take as files, and a clean stop on a broken promise.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process, made once, ending in '/'.
inline const std::string& scratch() {
  static const std::string dir = [] {
    char name[] = "/tmp/qv_fuzz_XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name) + "/";
  }();
  return dir;
}

inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A reader broke its contract: report it so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what, std::string_view input) {
  std::fprintf(stderr, "contract broken: %s\ninput: %.*s\n", what.c_str(), static_cast<int>(input.size()),
               input.data());
  std::abort();
}

inline bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace fuzz
