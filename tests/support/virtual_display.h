#pragma once
// A virtual X display for the window tests (one per test program), and child runs of a
// program on it without any audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <sanitizer/lsan_interface.h>

#ifdef QV_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

namespace {


// The X server lives until the process ends: the graphics library's shared context is
// torn down at exit and must still find its display then.
pid_t xvfb_pid = -1;
void stop_xvfb() {
  if (xvfb_pid > 0) {
    kill(xvfb_pid, SIGTERM);
    waitpid(xvfb_pid, nullptr, 0);
  }
}

// Starts an Xvfb of the game's window size with its output dropped; `where` is ":N" or
// "-displayfd" and a descriptor. Returns its process id, or -1.
pid_t spawn_xvfb(std::vector<std::string> where) {
  where.insert(where.begin(), "Xvfb");
  for (const char* a : {"-screen", "0", "1280x720x24", "-nolisten", "tcp"}) where.emplace_back(a);
  std::vector<char*> argv;
  for (auto& a : where) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

class VirtualDisplay {
 public:
  // Xvfb takes the first free display number itself (-displayfd) and writes it to a pipe
  // once it serves it: test programs run side by side, and a number picked here could
  // already be another server's, whose socket would then be taken for ours.
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = spawn_xvfb({"-displayfd", std::to_string(fds[1])});
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    xvfb_pid = pid_;
    std::atexit(stop_xvfb);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (number.size() < 8 && poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty() || c != '\n') return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
 private:
  pid_t pid_ = -1;
};

bool have_xvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// One virtual display for the whole test program.
bool display_started() {
  static VirtualDisplay x;
  static const bool ok = x.start();
  return ok;
}

// SFML's own notice on a display without swap control; not the game's output.
constexpr const char* kNoVsyncNotice = "Setting vertical sync not supported";

// The first `limit` bytes of a file.
std::string head_of(const std::filesystem::path& p, size_t limit) {
  std::ifstream in(p, std::ios::binary);
  std::string s(limit, '\0');
  in.read(s.data(), static_cast<std::streamsize>(limit));
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

// The lines of an error stream, SFML's display notice left out.
[[maybe_unused]] std::vector<std::string> error_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line != kNoVsyncNotice) out.push_back(line);
  return out;
}

struct ChildRun {
  int status = -1;  // exit status; 128 + signal when killed by one; -2 hung; -3 flooded
  std::string err;  // its first 64 KB
};

constexpr uintmax_t kFlood = 1 << 20;  // bytes of standard error that no clean run comes near

// Runs `argv` on the virtual display without any audio device: OpenAL is told to use
// a back end that does not exist. Standard error is kept; a child still running after
// four minutes has hung, and one that has written a megabyte floods: both are killed.
[[maybe_unused]] ChildRun run_without_audio(const std::vector<std::string>& argv,
                                            const std::vector<std::string>& env) {
  static int runs = 0;
  const std::filesystem::path err_file = std::filesystem::temp_directory_path() /
                                         ("qv-noaudio-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".txt");
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (err < 0 || null_fd < 0) _exit(126);
    dup2(null_fd, 1);
    dup2(err, 2);
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    setenv("QV_UNCAPPED", "1", 1);
    // The GL driver keeps blocks for the life of the process; the sanitizer build
    // still reports every memory error.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const auto& kv : env) putenv(strdup(kv.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(strdup(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  ChildRun r;
  int wstatus = 0;
  bool done = false, flooded = false;
  for (int i = 0; i < 2400 && !done && !flooded; ++i) {
    done = waitpid(pid, &wstatus, WNOHANG) == pid;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(err_file, ec);
    flooded = !done && !ec && size > kFlood;
    if (!done && !flooded) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
    r.status = flooded ? -3 : -2;
  } else {
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  r.err = head_of(err_file, 1 << 16);
  std::filesystem::remove(err_file);
  return r;
}

const std::vector<std::string> kOneWarning = {"warning: no audio device, the game goes on without music"};

#define NEED_DISPLAY()                                                   \
  do {                                                                   \
    if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";           \
    ASSERT_TRUE(display_started()) << "Xvfb did not start";              \
  } while (0)

#ifdef QV_SANITIZE
// The GL driver keeps a few blocks for the life of the process; they are not ours.
#define QUIET_GL_LEAKS() __lsan_disable()
#else
#define QUIET_GL_LEAKS() (void)0
#endif

}  // namespace
