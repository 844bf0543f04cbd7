#include "resources.h"

#include "picture_check.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace qv::eng {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const std::string& msg) { throw std::runtime_error(msg); }

fs::path executable_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path find_folder(const std::string& name) {
  fs::path p(name);
  if (p.is_absolute()) {
    if (fs::is_directory(p)) return p;
    fail("resource container \"" + name + "\" not found");
  }
  fs::path beside = executable_dir() / p;
  if (fs::is_directory(beside)) return beside;
  fs::path here = fs::current_path() / p;
  if (fs::is_directory(here)) return here;
  fail("resource container \"" + name + "\" not found (looked in " + beside.string() + " and " +
       here.string() + ")");
}

// What keeps a file from being read, worded for the message after its name: a
// missing file is "not found"; one that is there but can't be read (no
// permission, a folder) says so with the system's reason. Empty when it opens.
std::string file_problem(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return " can't be read: " + ec.message();
  if (!fs::exists(status)) return " not found";
  if (fs::is_directory(status)) return std::string(" can't be read: ") + std::strerror(EISDIR);
  errno = 0;
  if (!std::ifstream(file, std::ios::binary)) return std::string(" can't be read: ") + std::strerror(errno);
  return "";
}

std::vector<char> read_bytes(const fs::path& file, const std::string& what) {
  const std::string head = "resource container: " + what + " file " + file.string();
  if (const std::string problem = file_problem(file); !problem.empty()) fail(head + problem);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fail(head + " can't be read: " + std::strerror(errno));
  return bytes;
}

struct Entry {
  int32_t id;
  fs::path file;
  const nlohmann::json* json;
};

std::vector<Entry> entries(const nlohmann::json& manifest, const char* section, const fs::path& root) {
  std::vector<Entry> out;
  if (!manifest.contains(section)) return out;
  const auto& list = manifest.at(section);
  if (!list.is_array()) fail(std::string("resource container manifest: \"") + section + "\" is not a list");
  for (const auto& e : list) {
    if (!e.is_object() || !e.contains("id") || !e.at("id").is_number_integer() || !e.contains("file") ||
        !e.at("file").is_string())
      fail(std::string("resource container manifest: an entry of \"") + section +
           "\" lacks an integer \"id\" or a text \"file\"");
    out.push_back({e.at("id").get<int32_t>(), root / e.at("file").get<std::string>(), &e});
  }
  return out;
}

// The picture's size, and its pixels when they are kept.
sf::Vector2u load_image(const Entry& e, const char* what, Pixels pixels, sf::Image& img) {
  std::string label = std::string(what) + " " + std::to_string(e.id);
  std::vector<char> bytes = read_bytes(e.file, label);
  const auto unreadable = [&] {
    fail("resource container: " + label + " file " + e.file.string() + " is not a readable picture");
  };
  if (pixels == Pixels::checked) {
    const std::optional<sf::Vector2u> size = checked_picture_size(bytes);
    if (!size) unreadable();
    return *size;
  }
  if (bytes.empty() || !img.loadFromMemory(bytes.data(), bytes.size())) unreadable();
  return img.getSize();
}

}  // namespace

Container open_container(const std::string& name, Pixels pixels) {
  Container c;
  c.root = find_folder(name);
  fs::path manifest_file = c.root / "manifest.json";
  if (const std::string problem = file_problem(manifest_file); !problem.empty())
    fail("resource container: " + manifest_file.string() + problem);
  std::ifstream in(manifest_file);
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    fail("resource container: " + manifest_file.string() + " is not valid JSON: " + e.what());
  }
  if (!manifest.is_object()) fail("resource container: " + manifest_file.string() + " is not a JSON object");

  for (const Entry& e : entries(manifest, "pictures", c.root)) {
    Picture& p = c.pictures[e.id];
    p.size = load_image(e, "picture", pixels, p.image);
  }
  for (const Entry& e : entries(manifest, "tilesets", c.root)) {
    Tileset t;
    const auto& j = *e.json;
    if (!j.contains("frame_width") || !j.contains("frame_height") || !j.at("frame_width").is_number_integer() ||
        !j.at("frame_height").is_number_integer())
      fail("resource container manifest: tileset " + std::to_string(e.id) + " lacks frame_width/frame_height");
    t.frame_w = j.at("frame_width").get<int>();
    t.frame_h = j.at("frame_height").get<int>();
    if (t.frame_w <= 0 || t.frame_h <= 0)
      fail("resource container manifest: tileset " + std::to_string(e.id) + " has a frame size below 1");
    if (j.contains("border")) {
      const auto& b = j.at("border");
      if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 64)
        fail("resource container manifest: tileset " + std::to_string(e.id) + " border is not a whole number 0..64");
      t.border = b.get<int>();
    }
    t.size = load_image(e, "tileset", pixels, t.image);
    t.columns = static_cast<int>(t.size.x) / (t.frame_w + 2 * t.border);
    t.rows = static_cast<int>(t.size.y) / (t.frame_h + 2 * t.border);
    if (t.frames() == 0)
      fail("resource container: tileset " + std::to_string(e.id) + " picture is smaller than one frame");
    c.tilesets[e.id] = std::move(t);
  }
  for (const Entry& e : entries(manifest, "fonts", c.root))
    c.fonts[e.id] = read_bytes(e.file, "font " + std::to_string(e.id));
  for (const Entry& e : entries(manifest, "music", c.root)) {
    if (const std::string problem = file_problem(e.file); !problem.empty())
      fail("resource container: music " + std::to_string(e.id) + " file " + e.file.string() + problem);
    c.music[e.id] = e.file;
  }
  for (const Entry& e : entries(manifest, "raw", c.root)) {
    c.raw[e.id] = read_bytes(e.file, "raw resource " + std::to_string(e.id));
    c.raw_files[e.id] = e.file;
  }
  return c;
}

void drop_pixels(Container& c) {
  for (auto& [id, p] : c.pictures) p.image = sf::Image();
  for (auto& [id, t] : c.tilesets) t.image = sf::Image();
}

}  // namespace qv::eng
