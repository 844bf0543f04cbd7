// The window back end on a virtual X display: a sprite, a tile and Cyrillic text reach
// the screen, and music plays while the collector runs.
#include "engine/engine.h"
#include "engine/test_container.h"
#include "qv/headless.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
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

TEST(EngineWindow, DrawsSpriteTileAndCyrillicTextAndPlaysMusic) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
#ifdef QV_SANITIZE
  // The GL driver keeps a few blocks for the life of the process; they are not ours.
  __lsan_disable();
#endif
  VirtualDisplay x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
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

}  // namespace
