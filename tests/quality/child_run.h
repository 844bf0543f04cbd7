#pragma once
// Runs the game executable as a child process in a sandbox folder of its own:
// a copy of the program (the engine looks for "resources" beside it), of the
// resource container and of the level folder, each of which a test may break.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quality {

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed by one
  std::string out;  // standard output
  std::string err;  // standard error
  long max_rss_kb = 0;  // the most memory it held at once, in KiB
};

class Sandbox {
 public:
  // A fresh folder under the build folder with game, resources/ and levels/.
  explicit Sandbox(const std::string& name);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path path(const std::string& relative) const { return dir_ / relative; }
  void write(const std::string& relative, const std::string& text) const;
  std::string read(const std::string& relative) const;

  // Runs ./game headless with the arguments; the close request comes at
  // frame `frames`, and Enter is tapped every other frame to leave the story screens.
  RunResult run(const std::vector<std::string>& arguments, int frames = 120) const;

  // The same with engine settings changed after those (an empty value unsets the
  // variable) and started in `folder` (relative to the sandbox) instead of the
  // sandbox itself, which is deleted before the game starts when `folder_deleted`.
  // A run that has not ended after a minute is killed (SIGALRM).
  struct Changes {
    std::vector<std::pair<std::string, std::string>> environment;
    std::string folder;
    bool folder_deleted = false;
  };
  RunResult run(const std::vector<std::string>& arguments, int frames, const Changes& changes) const;

 private:
  std::filesystem::path dir_;
};

// The build's own tuning record text.
std::string tuning_text();

}  // namespace quality
