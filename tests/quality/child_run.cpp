/*
 * Builds a throwaway folder holding the game and its data, runs the game there as a child process,
 * and collects its exit status, output and peak memory. The constructor fills the folder, tests
 * may alter files in it through write(), and run() forks, redirects output to files and reads them
 * back after the child ends. The folder lasts as long as the Sandbox object.
 */
#include "quality/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quality {

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

Sandbox::Sandbox(const std::string& name) {
  const fs::path build = fs::current_path();
  if (!fs::exists(build / "game")) throw std::runtime_error("the game executable is not built in " + build.string());
  const fs::path base = build / "quality-sandbox";
  fs::create_directories(base);
  std::string tmpl = (base / (name + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so tmpl holds the real folder name only after this call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("can't make " + tmpl);
  dir_ = tmpl;
  std::error_code ec;
  fs::create_hard_link(build / "game", dir_ / "game", ec);
  if (ec) fs::copy_file(build / "game", dir_ / "game");
  fs::copy(build / "resources", dir_ / "resources", fs::copy_options::recursive);
  fs::copy(fs::path(QV_SOURCE_DIR) / "levels", dir_ / "levels", fs::copy_options::recursive);
}

Sandbox::~Sandbox() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void Sandbox::write(const std::string& relative, const std::string& text) const {
  std::ofstream out(dir_ / relative, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Sandbox::read(const std::string& relative) const { return slurp(dir_ / relative); }

RunResult Sandbox::run(const std::vector<std::string>& arguments, int frames) const {
  return run(arguments, frames, Changes{});
}

RunResult Sandbox::run(const std::vector<std::string>& arguments, int frames, const Changes& changes) const {
  std::string script;
  // With frames = 6 this taps at frames 1, 3 and 5.
  for (int f = 1; f < frames; f += 2) script += std::to_string(f) + " tap Enter\n";
  write("input.txt", script);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(126);
    // Both files are opened before the move into changes.folder, so they land in the sandbox root,
    // where read() looks for them.
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!changes.folder.empty() && chdir(changes.folder.c_str()) != 0) _exit(126);
    if (changes.folder_deleted && rmdir((dir_ / changes.folder).c_str()) != 0) _exit(126);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    setenv("QV_BACKEND", "headless", 1);
    setenv("QV_FRAME_LIMIT", std::to_string(frames).c_str(), 1);
    setenv("QV_INPUT_SCRIPT", (dir_ / "input.txt").c_str(), 1);
    // Applied after the defaults above, so a test can override or unset those too.
    for (const auto& [name, value] : changes.environment) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    alarm(60);  // survives exec: a hanging game ends the run instead of the test
    // The full path still works when the working folder is another one or has been deleted.
    const std::string game = (dir_ / "game").string();
    std::vector<std::string> args{"./game"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of args, which must not change from here on.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(game.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  struct rusage usage {};
  wait4(pid, &wstatus, 0, &usage);
  RunResult r;
  r.max_rss_kb = usage.ru_maxrss;
  // A run ended by SIGALRM (14) gives 128 + 14 = 142.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = read("stdout.txt");
  r.err = read("stderr.txt");
  return r;
}

std::string tuning_text() { return slurp(fs::current_path() / "resources" / "raw" / "0.json"); }

}  // namespace quality
