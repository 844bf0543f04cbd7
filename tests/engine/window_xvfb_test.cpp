// The window back end on a virtual X display: a sprite, a tile and Cyrillic text reach
// the screen, and music plays while the collector runs; tiles show nothing of their
// neighbour frames; the story screens keep their text off their pictures.
#include "engine/engine.h"
#include "engine/test_container.h"
#include "qv/headless.h"
#include "qv/shutdown.h"
#include "game/globals.h"
#include "game/modal.h"
#include "game/modal_texts.h"
#include "game/trees.h"
#include "../../tools/resources/frame_border.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
#include <string>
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

TEST(EngineWindow, DrawsSpriteTileAndCyrillicTextAndPlaysMusic) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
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

// Tileset 3: 3x3 frames of 64x64 laid out by the resource tool (a border around each);
// frame 4, in the middle, has a green rim round a brown inside, every other frame is magenta.
const sf::Color kMarker(255, 0, 255), kRim(0, 200, 0), kInside(140, 90, 40);

std::string marker_manifest(int border) {
  return R"({"tilesets": [{"id": 3, "file": "tilesets/3.png", "frame_width": 64, "frame_height": 64, "border": )" +
         std::to_string(border) + "}]}";
}

void write_marker_tileset(const qv::test::TestContainer& c, int border) {
  sf::Image sheet;
  sheet.create(192, 192, kMarker);
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x)
      sheet.setPixel(64 + x, 64 + y, (x == 0 || y == 0 || x == 63 || y == 63) ? kRim : kInside);
  res::with_frame_borders(sheet, 64, 64, border).saveToFile((c.root / "tilesets/3.png").string());
}

bool is_marker(sf::Color p) { return p.r > 200 && p.g < 80 && p.b > 200; }

// A wall of tiles of the middle frame seen through cameras on whole, half and odd sub-pixel
// positions at several zooms (the level-1 camera stands on half pixels): no pixel of a
// neighbouring frame reaches the screen, and the tiles meet without gaps.
TEST(EngineWindow, TilesShowNoPixelOfTheirNeighbourFramesAtAnyCameraPositionOrZoom) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  qv::test::TestContainer c(marker_manifest(res::kFrameBorder));
  write_marker_tileset(c, res::kFrameBorder);
  struct View {
    float x, y, zoom;
  };
  std::vector<View> views;
  for (float zoom : {1.0f, 1.5f, 0.75f, 2.0f, 1.3f})
    for (float frac : {0.5f, 0.0f, 0.25f, 0.73f}) views.push_back({-60.5f + frac, 17.0f + frac, zoom});
  const float x0 = 100, y0 = 80;  // top-left corner of the wall, 8 x 5 tiles
  for (const View& v : views) {
    const std::string label = "camera (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ") zoom " +
                              std::to_string(v.zoom);
    std::string shot = (c.root / "tiles.png").string();
    std::filesystem::remove(shot);
    setenv("QV_SCREENSHOT_FRAME", "2", 1);
    setenv("QV_SCREENSHOT_FILE", shot.c_str(), 1);
    qv::headless::reset_window();
    unsetenv("QV_SCREENSHOT_FRAME");
    EngineInit(c.path().c_str());
    for (int frame = 1; frame <= 2; ++frame) {
      Camera(v.x, v.y, v.zoom, v.zoom, 0);
      SetLayer(1);
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 8; ++i) DrawTiled(3, 4, x0 + 64 * i + 32, y0 + 64 * j + 32, 1, 1, 0, 0xFFFFFFFF);
      // Mirrored and stretched, as the enemies are drawn.
      DrawTiled(3, 4, x0 + 200, y0 + 420, -1.25f, 1.5f, 0, 0xFFFFFFFF);
      EngineProcess();
    }
    qv::headless::reset();
    sf::Image img;
    ASSERT_TRUE(img.loadFromFile(shot)) << label;
    int markers = 0, gaps = 0;
    // Screen pixel (px, py) shows world point centre + (p + 0.5 - half screen) / zoom.
    auto world_x = [&](unsigned px) { return v.x + 640 + (px + 0.5f - 640) / v.zoom; };
    auto world_y = [&](unsigned py) { return v.y + 360 + (py + 0.5f - 360) / v.zoom; };
    for (unsigned py = 0; py < img.getSize().y; ++py)
      for (unsigned px = 0; px < img.getSize().x; ++px) {
        const sf::Color p = img.getPixel(px, py);
        markers += is_marker(p);
        const float wx = world_x(px), wy = world_y(py);
        const bool inside_wall = wx > x0 + 1 && wx < x0 + 512 - 1 && wy > y0 + 1 && wy < y0 + 320 - 1;
        if (inside_wall && p != kRim && p != kInside) ++gaps;
      }
    EXPECT_EQ(markers, 0) << label << ": pixels of a neighbouring frame";
    EXPECT_EQ(gaps, 0) << label << ": pixels between the tiles";
  }
}

// A screen rectangle, right and bottom open.
struct Box {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool empty() const { return right <= left || bottom <= top; }
  bool meets(const Box& o) const {
    return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool inside(const Box& o) const { return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom; }
  std::string text() const {
    char out[96];
    std::snprintf(out, sizeof out, "(%.0f, %.0f) - (%.0f, %.0f)", left, top, right, bottom);
    return out;
  }
};

// Where the visible pixels of the w x h area at (ax, ay) of `img` land when it is drawn
// centred at (x, y) with scale (sx, sy), as Sprite and DrawTiled draw.
Box visible_box(const sf::Image& img, int ax, int ay, int w, int h, float x, float y, float sx, float sy) {
  Box b;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (img.getPixel(unsigned(ax + c), unsigned(ay + r)).a == 0) continue;
      const float x0 = x + (c - w * 0.5f) * sx, x1 = x + (c + 1 - w * 0.5f) * sx;
      const float y0 = y + (r - h * 0.5f) * sy, y1 = y + (r + 1 - h * 0.5f) * sy;
      b.left = std::min({b.left, x0, x1}), b.right = std::max({b.right, x0, x1});
      b.top = std::min({b.top, y0, y1}), b.bottom = std::max({b.bottom, y0, y1});
    }
  return b;
}

// Every story screen's first frame through the window: no line of text runs over a picture
// (an item icon, the lady of the dead, the two hero figures), and where the paper panel lies
// under the text, the text stays on its paper.
TEST(StoryScreensInAWindow, NoLineOfTextRunsOverAPictureOrOffThePaper) {
  NEED_DISPLAY();
  QUIET_GL_LEAKS();
  setenv("ALSOFT_DRIVERS", "null", 1);
  const std::filesystem::path folder = "resources";
  std::ifstream manifest_file(folder / "manifest.json");
  ASSERT_TRUE(manifest_file) << "no resource container in " << std::filesystem::current_path();
  const nlohmann::json manifest = nlohmann::json::parse(manifest_file);
  auto entry = [&](const char* section, int64_t id) {
    for (const auto& e : manifest.at(section))
      if (e.at("id") == id) return e;
    ADD_FAILURE() << section << " " << id << " not in the container";
    return nlohmann::json::object();
  };
  auto image = [&](const nlohmann::json& e) {
    sf::Image img;
    EXPECT_TRUE(img.loadFromFile((folder / e.value("file", "")).string())) << e.dump();
    return img;
  };

  qv::headless::reset_window();
  qv::headless::set_presented_record(true);
  qv::headless::set_frame_limit(1);  // from the first frame on, every screen is asked to close
  reset_program_globals();
  std::vector<std::vector<qv::headless::Call>> frames;
  {
    ECS::World world;
    auto root = build_root_systems(world);
    root->init();
    for (const int32_t id : modal_text_ids()) show_modal(id);
    frames = qv::headless::take_presented();
  }
  qv::headless::reset();
  const std::vector<int32_t> ids = modal_text_ids();
  ASSERT_EQ(frames.size(), ids.size()) << "one frame per screen";

  for (size_t n = 0; n < ids.size(); ++n) {
    const std::string screen = "screen " + std::to_string(ids[n]);
    std::vector<std::pair<std::string, Box>> pictures;
    Box paper{0, 0, 1280, 720};
    int lines = 0;
    for (const auto& c : frames[n]) {
      if (c.is("Sprite") && c.i(0) == res::kModalPicture) {
        // The paper begins inside the panel's 15-pixel frame.
        const sf::Image panel = image(entry("pictures", c.i(0)));
        paper = {float(c.f(0) - panel.getSize().x * 0.5 + 15), float(c.f(1) - panel.getSize().y * 0.5 + 15),
                 float(c.f(0) + panel.getSize().x * 0.5 - 15), float(c.f(1) + panel.getSize().y * 0.5 - 15)};
      } else if (c.is("Sprite")) {
        const sf::Image img = image(entry("pictures", c.i(0)));
        pictures.push_back({"picture " + std::to_string(c.i(0)),
                            visible_box(img, 0, 0, int(img.getSize().x), int(img.getSize().y), float(c.f(0)),
                                        float(c.f(1)), float(c.f(2)), float(c.f(3)))});
      } else if (c.is("DrawTiled")) {
        const nlohmann::json e = entry("tilesets", c.i(0));
        const int fw = e.value("frame_width", 1), fh = e.value("frame_height", 1), b = e.value("border", 0);
        const sf::Image img = image(e);
        const int columns = int(img.getSize().x) / (fw + 2 * b), f = int(c.i(1));
        pictures.push_back({"tileset " + std::to_string(c.i(0)) + " frame " + std::to_string(f),
                            visible_box(img, f % columns * (fw + 2 * b) + b, f / columns * (fh + 2 * b) + b, fw, fh,
                                        float(c.f(0)), float(c.f(1)), float(c.f(2)), float(c.f(3)))});
      }
    }
    for (const auto& c : frames[n]) {
      if (!c.is("DrawTextBoxed") || c.text.empty()) continue;
      ++lines;
      const Box ink{c.ink[0], c.ink[1], c.ink[0] + c.ink[2], c.ink[1] + c.ink[3]};
      ASSERT_FALSE(ink.empty()) << screen << ": \"" << c.text << "\" has no letters on the screen";
      EXPECT_TRUE(ink.inside(paper)) << screen << ": \"" << c.text << "\" at " << ink.text() << " leaves "
                                     << paper.text();
      for (const auto& [what, box] : pictures)
        EXPECT_FALSE(ink.meets(box)) << screen << ": \"" << c.text << "\" at " << ink.text() << " runs over "
                                     << what << " at " << box.text();
    }
    EXPECT_GT(lines, 0) << screen;
  }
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
  ASSERT_TRUE(display_started()) << "Xvfb did not start";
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
  ASSERT_TRUE(display_started()) << "Xvfb did not start";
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
