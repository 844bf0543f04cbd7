// Whole files read by the engine: the resource container's manifest and entries,
// and the input script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::eng {

// The most bytes one kind of file may have, and how a message names the kind
// ("a picture").
struct FileLimit {
  uint64_t bytes;
  const char* kind;
};

// Why the file can't be read, worded to follow its name ("not found", "is a
// FIFO, not a regular file", "has 3221225472 bytes, more than the 1048576 a raw
// resource may have"); empty when it can be. Only regular files (after links)
// pass: a device or a FIFO could block the game or never end.
std::string file_problem(const std::filesystem::path& file, FileLimit limit);

// The whole file, or std::runtime_error(`name` + " " + the problem). The limit
// counts the bytes read, not the size the file claims, so memory stays bounded
// even for a file that grows while it is read.
std::vector<char> read_whole_file(const std::filesystem::path& file, FileLimit limit, const std::string& name);

}  // namespace qv::eng
