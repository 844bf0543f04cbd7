#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/config.h"
#include "game/fatal_report.h"

namespace {

struct ProcessRun {
  int status = -1;
  std::string output;  // standard error, then standard output
};

// Runs the game as its own process, from the build folder.
ProcessRun run_game_process(const std::string& env, const std::string& args = "") {
  ProcessRun r;
  const std::string cmd = env + " ./game " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int s = pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

[[noreturn]] void raise_from_deep_inside() {
  GameConfig::from_json_text("{}");
  std::abort();
}

}  // namespace

TEST(FatalReport, AnUncaughtErrorPrintsMessageKindAndTraceAndExitsWithOne) {
  EXPECT_EXIT(
      {
        try {
          raise_from_deep_inside();
        } catch (...) {
          report_current_error_and_exit();
        }
      },
      testing::ExitedWithCode(1),
      "^Unhandled exception: Missing JSON attribute: player_walk_force\n  parsing GameConfig at line 1, column 1 "
      "\\(ECS::Error\\)\n 0# ");
}

TEST(FatalReport, TheGameProgramEndsWithOneOnErrorAndZeroOnQuit) {
  ASSERT_TRUE(std::ifstream("game").good()) << "the game program is built beside the tests";
  const ProcessRun bad = run_game_process("QV_BACKEND=nowhere");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.output.rfind("Unhandled exception: engine setting QV_BACKEND=\"nowhere\"", 0), 0u) << bad.output;
  EXPECT_NE(bad.output.find("start_engine"), std::string::npos) << "the trace names the callers:\n" << bad.output;

  // One script per process, since test programs run in parallel. A generated level
  // that breaks the validity rule is rebuilt after the rescue screen, which Escape
  // does not close: Enter and Escape again for up to two such rebuilds, and the close
  // request only as a guard so the run can never hang.
  const std::string script =
      testing::TempDir() + "frame_quit_script_" + std::to_string(getpid()) + ".txt";
  std::ofstream(script) << "1 tap Enter\n2 tap Enter\n5 tap Escape\n8 tap Enter\n11 tap Escape\n"
                           "14 tap Enter\n17 tap Escape\n600 close\n";
  const ProcessRun quit = run_game_process("QV_BACKEND=headless QV_INPUT_SCRIPT=" + script);
  EXPECT_EQ(quit.status, 0) << quit.output;
  EXPECT_EQ(quit.output.find("Unhandled"), std::string::npos) << quit.output;
  std::remove(script.c_str());
}
