#pragma once
// Level files of test rooms, written at test time from sketches: rows of cell
// characters, one character per object code. The file is what the level reader
// takes: width, height, a "Specials" layer of the codes and an empty
// "Background" layer.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// Object code of a sketch character: . empty, # ground, v platform block
// setting off down, > platform block setting off right, \ slope piece of a run
// descending to the right, K skeleton place, G ghost place, O portal, o its
// partner end, ^ spikes, $ loot place, P start, E exit.
inline int32_t room_code(char c) {
  switch (c) {
    case '.': return 0;
    case '#': return 2;
    case 'v': return 4;
    case '>': return 6;
    case '\\': return 8;
    case 'K': return 10;
    case 'G': return 11;
    case 'O': return 12;
    case 'o': return 13;
    case '^': return 14;
    case '$': return 15;
    case 'P': return 29;
    case 'E': return 30;
  }
  throw std::invalid_argument(std::string("room sketch: no object code for '") + c + "'");
}

// A room of `inner` columns between two outer walls: each row padded with
// empty cells, "=" a row of ground.
inline std::vector<std::string> walled_room(size_t inner, std::initializer_list<std::string> rows) {
  std::vector<std::string> out;
  for (std::string r : rows) {
    r = r == "=" ? std::string(inner, '#') : r;
    if (r.size() > inner) throw std::invalid_argument("room sketch: row wider than the room: " + r);
    r.resize(inner, '.');
    out.push_back('#' + r + '#');
  }
  return out;
}

// Writes the sketch as the level file `file`. The file appears whole (written
// beside it, then renamed), as test processes running at once write the same rooms.
inline void write_room_file(const std::filesystem::path& file, const std::vector<std::string>& rows) {
  if (rows.empty()) throw std::invalid_argument("room sketch " + file.string() + ": no rows");
  std::string specials, background;
  for (const auto& r : rows) {
    if (r.size() != rows[0].size()) throw std::invalid_argument("room sketch " + file.string() + ": rows differ in width");
    for (char c : r) {
      if (!specials.empty()) specials += ',', background += ',';
      specials += std::to_string(room_code(c));
      background += '0';
    }
  }
  const std::filesystem::path part = file.string() + ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::trunc);
    out << "{\"width\":" << rows[0].size() << ",\"height\":" << rows.size()
        << ",\"layers\":[{\"name\":\"Specials\",\"data\":[" << specials << "]},{\"name\":\"Background\",\"data\":["
        << background << "]}]}\n";
    if (!out) throw std::runtime_error("can't write " + part.string());
  }
  std::filesystem::rename(part, file);
}

struct RoomSketch {
  std::string name;
  std::vector<std::string> rows;
};

// Writes each room as <folder>/<name>.json.
inline void write_rooms(const std::filesystem::path& folder, const std::vector<RoomSketch>& rooms) {
  std::filesystem::create_directories(folder);
  for (const auto& room : rooms) write_room_file(folder / (room.name + ".json"), room.rows);
}

}  // namespace test_support
