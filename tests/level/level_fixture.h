#pragma once
// Small level files drawn as text for the level tests: one character per cell.
//   .  empty        #  ground          =  ground (second code)
//   ^  platform up  v  platform down   <  platform left   >  platform right
//   \  slope down to the right         /  slope down to the left
//   k  skeleton     g  ghost           P  portal          p  portal partner
//   x  spikes       L  loot
//   S  start / NormalEnter   E  exit / NormalExit   f  FailEnter   F  FailExit
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/level_template.h"

namespace level_test {

// Seeds for a sweep over generated levels: fewer in the instrumented build,
// which is many times slower.
constexpr uint64_t sweep_seeds(uint64_t release, uint64_t sanitized) {
#ifdef QV_SANITIZE
  (void)release;
  return sanitized;
#else
  (void)sanitized;
  return release;
#endif
}

inline int32_t file_value(char c) {
  switch (c) {
    case '.': return 0;
    case '#': return 2;
    case '^': return 3;
    case 'v': return 4;
    case '<': return 5;
    case '>': return 6;
    case '=': return 7;
    case '\\': return 8;
    case '/': return 9;
    case 'k': return 10;
    case 'g': return 11;
    case 'P': return 12;
    case 'p': return 13;
    case 'x': return 14;
    case 'L': return 15;
    case 'S': return 29;
    case 'E': return 30;
    case 'f': return 31;
    case 'F': return 32;
    default: throw std::runtime_error(std::string("unknown fixture cell ") + c);
  }
}

inline std::vector<int32_t> file_values(const std::vector<std::string>& rows) {
  std::vector<int32_t> out;
  for (const auto& r : rows)
    for (char c : r) out.push_back(file_value(c));
  return out;
}

// A map document in the editor's layout.
inline nlohmann::json map_document(const std::vector<std::string>& rows, std::vector<int32_t> background = {}) {
  const auto specials = file_values(rows);
  if (background.empty()) background.assign(specials.size(), 0);
  nlohmann::json doc;
  doc["width"] = rows.empty() ? 0 : rows[0].size();
  doc["height"] = rows.size();
  doc["layers"] = nlohmann::json::array(
      {{{"name", "Specials"}, {"data", specials}}, {{"name", "Background"}, {"data", background}}});
  return doc;
}

// The template the reader would give for these rows.
inline level::LevelTemplate make_template(const std::vector<std::string>& rows, const std::string& name = "fixture") {
  level::LevelTemplate t;
  for (int32_t v : file_values(rows)) t.specials.push_back(v == 0 ? 0 : v - 1);
  t.background.assign(t.specials.size(), 0);
  t.width = static_cast<int32_t>(rows.empty() ? 0 : rows[0].size());
  t.height = static_cast<int32_t>(rows.size());
  t.name = name;
  return t;
}

// A fresh folder that is removed with its files when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_levels_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder with a trailing '/', as the generator expects.
  std::string folder() const { return path_.string() + "/"; }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
    return folder() + name;
  }
  std::string write(const std::string& name, const nlohmann::json& doc) const { return write(name, doc.dump()); }
  std::string write(const std::string& name, const char* text) const { return write(name, std::string(text)); }

 private:
  std::filesystem::path path_;
};

}  // namespace level_test

#include "level/template_info.h"

namespace level_test {

// The index record the collection would make of these rows.
inline level::TemplateInfo make_info(const std::vector<std::string>& rows, const std::string& path = "t") {
  level::TemplateInfo info(static_cast<int32_t>(rows.empty() ? 0 : rows[0].size()), static_cast<int32_t>(rows.size()));
  info.path = path;
  std::vector<int32_t> kinds;
  for (int32_t v : file_values(rows)) kinds.push_back(v >= 29 ? v - 29 : -1);
  info.read_border_markers(kinds);
  return info;
}

}  // namespace level_test
