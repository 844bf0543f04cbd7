// The window back end on a virtual X display: a sprite, a tile and Cyrillic text reach
// the screen, and music plays while the collector runs.
#include "engine/engine.h"
#include "engine/test_container.h"
#include "game/globals.h"
#include "game/modal.h"
#include "qv/headless.h"
#include "qv/shutdown.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

class VirtualDisplay {
 public:
  bool start() {
    display_ = 70 + static_cast<int>(getpid() % 200);
    std::string d = std::to_string(display_);
    d.insert(d.begin(), ':');
    pid_ = fork();
    if (pid_ == 0) {
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execlp("Xvfb", "Xvfb", d.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    xvfb_pid = pid_;
    std::atexit(stop_xvfb);
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(display_);
    for (int i = 0; i < 100; ++i) {
      if (std::filesystem::exists(socket)) {
        setenv("DISPLAY", d.c_str(), 1);
        return true;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
 private:
  int display_ = 0;
  pid_t pid_ = -1;
};

bool have_xvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// One virtual display for every test of the process.
bool virtual_display() {
  static VirtualDisplay x;
  static const bool up = x.start();
  return up;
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
std::vector<std::string> error_lines(const std::string& text) {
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
ChildRun run_without_audio(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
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

TEST(EngineWindow, DrawsSpriteTileAndCyrillicTextAndPlaysMusic) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
#ifdef QV_SANITIZE
  // The GL driver keeps a few blocks for the life of the process; they are not ours.
  __lsan_disable();
#endif
  ASSERT_TRUE(virtual_display()) << "Xvfb did not start";
  qv::test::TestContainer c;
  std::string shot = (c.root / "shot.png").string();
  setenv("QV_SCREENSHOT_FRAME", "40", 1);
  setenv("QV_SCREENSHOT_FILE", shot.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "null", 1);  // no sound card needed
  qv::headless::reset_window();
  unsetenv("QV_SCREENSHOT_FRAME");
  EngineInit(c.path().c_str());
  int32_t font = FontCreate(1, 48, 0xFFFFFFFF, 0, 1, 1);
  Music(0, 10);
  std::vector<std::unique_ptr<char[]>> churn;
  for (int frame = 1; frame <= 40; ++frame) {
    Camera(0, 0, 1, 1, 0);
    SetLayer(1);
    Sprite(0, 100, 100, 2, 2, 0, 0xFFFFFFFF);          // red, 64x32 around (100, 100)
    DrawTiled(2, 1, 300, 100, 1, 1, 0, 0xFFFFFFFF);    // yellow frame 1
    DrawTiled(2, 0, 5000, 100, 1, 1, 0, 0xFFFFFFFF);   // off screen: culled
    SetLayer(100);
    DrawText(font, "Привет, мир", 500, 300);
    // Allocate from this thread while the audio threads run, so the collector works.
    for (int i = 0; i < 200; ++i) churn.push_back(std::make_unique<char[]>(4096));
    if (churn.size() > 2000) churn.clear();
    EngineProcess();
  }
  Music(-1, 0);
  qv::headless::reset();  // closes the window
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(shot)) << "no screenshot at " << shot;
  ASSERT_EQ(img.getSize().x, 1280u);
  EXPECT_EQ(img.getPixel(100, 100), sf::Color::Red);
  EXPECT_EQ(img.getPixel(70, 86), sf::Color::Red) << "scaled twice: 64 pixels wide";
  EXPECT_EQ(img.getPixel(300, 100), sf::Color::Yellow);
  EXPECT_EQ(img.getPixel(300, 200), sf::Color::Black);
  int lit = 0;
  for (unsigned px = 500; px < 900; ++px)
    for (unsigned py = 300; py < 360; ++py)
      if (img.getPixel(px, py).r > 128) ++lit;
  EXPECT_GT(lit, 300) << "the Cyrillic text was not drawn";
}

// Run by the test below in a process of its own: the window back end without an audio
// device shows the last story screens, which ask for their track in every pass, asks
// for tracks again and again, and tears the engine down as the program does.
TEST(EngineWindowChild, LastScreensAndTracksWithoutAudio) {
  if (!std::getenv("QV_WINDOW_CHILD")) GTEST_SKIP() << "run by EngineWindow.WithoutAnAudioDevice...";
  qv::headless::reset_window();
  EngineInit("resources");
  font_table().put(FontRole::Modals, FontEntry{FontCreate(1, 36, 255, 0, 1.0f, 1.0f), 36, 255, 0, 1.0f, 1.0f});
  qv::headless::set_script("1 tap Enter\n3 tap Enter\n30 close\n");
  show_modal(Modal::Won3);
  for (const Modal m : {Modal::KilledByPressure, Modal::KilledBySpikes, Modal::KilledByMonster}) show_modal(m);
  EXPECT_EQ(qv::headless::frame(), 33) << "Won3 leaves on the quit request only";
  for (int i = 0; i < 300; ++i) Music(3, 100.0f);
  Music(-1, 0.0f);
  Music(1, 100.0f);
  EXPECT_EQ(qv::headless::music_starts(), 2);
  qv::shutdown();
}

TEST(EngineWindow, WithoutAnAudioDeviceTheLastScreensRunSilentlyAfterOneWarning) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(virtual_display()) << "Xvfb did not start";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ChildRun r = run_without_audio(
      {self, "--gtest_filter=EngineWindowChild.LastScreensAndTracksWithoutAudio"}, {"QV_WINDOW_CHILD=1"});
  EXPECT_EQ(r.status, 0) << "-2: hung; -3: flooded the error stream; 139: crashed\n" << r.err.substr(0, 4000);
  EXPECT_EQ(error_lines(r.err), kOneWarning) << r.err.substr(0, 4000);
}

// The game itself on the window back end without an audio device: the welcome screens,
// the first level, the quit request, and the end of main with the engine torn down
// before the statics (under the sanitizers: no report).
TEST(EngineWindow, TheGameWithoutAnAudioDeviceEndsCleanlyAfterOneWarning) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(virtual_display()) << "Xvfb did not start";
  ASSERT_TRUE(std::filesystem::exists("game")) << "run from the build folder";
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("qv-noaudio-script-" + std::to_string(getpid()) + ".txt");
  std::ofstream(script) << "1 tap Enter\n3 tap Enter\n40 close\n";
  const ChildRun r = run_without_audio({"./game"}, {"QV_INPUT_SCRIPT=" + script.string()});
  std::filesystem::remove(script);
  EXPECT_EQ(r.status, 0) << "-2: hung; -3: flooded the error stream; 139: crashed\n" << r.err.substr(0, 4000);
  EXPECT_EQ(error_lines(r.err), kOneWarning) << r.err.substr(0, 4000);
}

}  // namespace
