#include "file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qv::eng {
namespace fs = std::filesystem;
namespace {

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

// "a link to /dev/zero, " for a link, where it ends after every link; else empty.
std::string link_part(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return "";
  fs::path target = fs::weakly_canonical(file, ec);
  if (ec) target = fs::read_symlink(file, ec);
  return "a link to " + target.string() + ", ";
}

std::string not_regular(const fs::path& file, mode_t mode) {
  if (S_ISDIR(mode) && link_part(file).empty()) return "is a folder, not a file";
  return "is " + link_part(file) + kind_of(mode) + ", not a regular file";
}

std::string too_large(uint64_t bytes, FileLimit limit) {
  return "has " + std::to_string(bytes) + " bytes, more than the " + std::to_string(limit.bytes) + " " +
         limit.kind + " may have";
}

std::string reason(int error) { return std::string("can't be read: ") + std::strerror(error); }

// The file opened for reading, or what keeps it from being read. Its kind is
// asked before it is opened (opening a FIFO waits for a writer, a device may do
// anything), and again once it is open, in case it was swapped meanwhile.
struct Opened {
  int fd = -1;
  uint64_t size = 0;
  std::string problem;
  Opened() = default;
  Opened(const Opened&) = delete;
  ~Opened() {
    if (fd >= 0) ::close(fd);
  }
};

void open_regular(const fs::path& file, FileLimit limit, Opened& out) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    const int error = errno;
    std::error_code ec;
    if (error != ENOENT) out.problem = reason(error);
    else if (fs::is_symlink(fs::symlink_status(file, ec)))
      out.problem = "is a link to " + fs::read_symlink(file, ec).string() + ", which is not there";
    else out.problem = "not found";
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    out.problem = not_regular(file, status.st_mode);
    return;
  }
  out.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (out.fd < 0 || ::fstat(out.fd, &status) != 0) {
    out.problem = reason(errno);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    out.problem = not_regular(file, status.st_mode);
    return;
  }
  out.size = static_cast<uint64_t>(status.st_size);
  if (out.size > limit.bytes) out.problem = too_large(out.size, limit);
}

}  // namespace

std::string file_problem(const fs::path& file, FileLimit limit) {
  Opened opened;
  open_regular(file, limit, opened);
  return opened.problem;
}

std::vector<char> read_whole_file(const fs::path& file, FileLimit limit, const std::string& name) {
  const auto fail = [&](const std::string& problem) { return std::runtime_error(name + " " + problem); };
  Opened opened;
  open_regular(file, limit, opened);
  if (!opened.problem.empty()) throw fail(opened.problem);
  // One byte past the claimed size shows the end with a short read; the buffer
  // never grows past one byte more than the limit.
  const uint64_t most = limit.bytes + 1;
  std::vector<char> bytes(static_cast<size_t>(std::min(opened.size + 1, most)));
  uint64_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used == most) throw fail("has more than the " + std::to_string(limit.bytes) + " bytes " + limit.kind + " may have");
      bytes.resize(static_cast<size_t>(std::min<uint64_t>(bytes.size() * 2, most)));
    }
    const ssize_t got = ::read(opened.fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fail(reason(errno));
    }
    if (got == 0) break;
    used += static_cast<uint64_t>(got);
  }
  bytes.resize(static_cast<size_t>(used));
  return bytes;
}

}  // namespace qv::eng
