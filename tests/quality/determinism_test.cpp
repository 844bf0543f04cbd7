// Two seeded headless runs of the whole game with the same scripted input make
// the same engine calls and leave every body in the same place, frame by frame.
// They run as two processes side by side, each the whole game from a fresh start.
// The trace is also written out, so that the release and the sanitizer builds
// can be compared with each other (./test does).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quality/whole_run.h"

namespace {

quality::RunOptions three_thousand_frames() {
  quality::RunOptions o;
  o.seed = 20240611;
  o.frames = 3000;
  o.next_level_every = 700;  // levels 1 to 5 within the run
  return o;
}

// Set in a copy of this program started by the test below: it plays once and writes
// its trace to the file this names; with the second set, after an earlier play of
// that many frames in the same process, so that what a game leaves behind counts.
constexpr const char* kPlayInto = "QV_DETERMINISM_PLAY";
constexpr const char* kPlayAfter = "QV_DETERMINISM_PLAY_AFTER";

// Starts this test again in a process of its own, which plays into `file`.
pid_t start_play(const std::string& file, int64_t after_frames) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int log = open((file + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log < 0) _exit(126);
  dup2(log, 1);
  dup2(log, 2);
  setenv(kPlayInto, file.c_str(), 1);
  if (after_frames > 0) setenv(kPlayAfter, std::to_string(after_frames).c_str(), 1);
  alarm(900);  // survives exec: a hanging play ends instead of outliving the test
  execl("/proc/self/exe", "test_quality", "--gtest_filter=Determinism.SameSeedAndInputGiveTheSameTrace",
        static_cast<char*>(nullptr));
  _exit(127);
}

int status_of(pid_t pid) {
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) return -1;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

std::vector<std::string> lines_of(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string text_of(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void play_into(const std::string& file) {
  if (const char* after = std::getenv(kPlayAfter)) {
    quality::RunOptions earlier = three_thousand_frames();
    earlier.frames = std::atoll(after);
    quality::play(earlier);
  }
  quality::Trace trace;
  const quality::RunCounts counts = quality::play(three_thousand_frames(), &trace);
  EXPECT_GE(counts.frames, 3000);
  EXPECT_GE(counts.top_level, 4) << "the run crosses several generated levels";
  std::ofstream out(file);
  for (const uint64_t h : trace.frames) out << std::hex << h << '\n';
}

// The two plays run side by side, each in a process of its own, the second after a
// shorter play of the same game; the first one's trace is kept.
TEST(Determinism, SameSeedAndInputGiveTheSameTrace) {
  if (const char* file = std::getenv(kPlayInto)) return play_into(file);
  const std::string files[2] = {"quality-trace-first.txt", "quality-trace-second.txt"};
  const pid_t plays[2] = {start_play(files[0], 0), start_play(files[1], 300)};
  int status[2];
  for (int i = 0; i < 2; ++i) status[i] = plays[i] > 0 ? status_of(plays[i]) : -1;
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(status[i], 0) << "play " << i + 1 << (plays[i] > 0 ? " failed:\n" + text_of(files[i] + ".log") : " not started");
  const std::vector<std::string> first = lines_of(files[0]), second = lines_of(files[1]);
  ASSERT_GE(first.size(), 3000u);
  ASSERT_EQ(first.size(), second.size());
  for (size_t f = 0; f < first.size(); ++f)
    ASSERT_EQ(first[f], second[f]) << "runs part at engine frame " << f + 1;
  std::filesystem::rename(files[0], "quality-trace.txt");
  for (const std::string& f : {files[1], files[0] + ".log", files[1] + ".log"}) std::filesystem::remove(f);
}

TEST(Determinism, AnotherSeedGivesAnotherRun) {
  quality::RunOptions o = three_thousand_frames();
  o.frames = 300;
  quality::Trace a, b;
  quality::play(o, &a);
  o.seed += 1;
  quality::play(o, &b);
  EXPECT_NE(a.total(), b.total()) << "the trace sees the seed";
}

}  // namespace
