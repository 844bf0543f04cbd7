/*
 * Splits a run of seeds over forked child processes and gathers the text they produce.
 * worker_lines starts each child as this same executable, with its share described in QV_WORKER;
 * there write_job_lines parses that string through worker_job and writes the results to a file.
 * The parent waits for the children in start order, reads each file and then deletes it, so lines
 * come back grouped by child, not sorted by seed.
 */
#include "route_play/workers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace route_play {

int64_t env_number(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  // "12x" stops at the x and "abc" converts nothing, so both leave end short of the terminator.
  if (*end != '\0' || n < 1) {
    ADD_FAILURE() << name << " must be a whole number from 1, got \"" << v << "\"";
    return fallback;
  }
  return n;
}

std::optional<WorkerJob> worker_job() {
  const char* job = std::getenv("QV_WORKER");
  if (!job) return std::nullopt;
  std::istringstream in(job);
  WorkerJob w;
  if (!(in >> w.level >> w.first >> w.count >> w.stride >> w.file)) {
    ADD_FAILURE() << "QV_WORKER must be \"<level> <first seed> <count> <stride> <file>\", got \"" << job << "\"";
    return std::nullopt;
  }
  return w;
}

void write_job_lines(const std::function<std::string(int32_t level, uint64_t seed)>& seed_lines) {
  const std::optional<WorkerJob> job = worker_job();
  ASSERT_TRUE(job.has_value());
  std::ofstream out(job->file);
  for (int64_t i = 0; i < job->count; i += job->stride)
    out << seed_lines(job->level, job->first + static_cast<uint64_t>(i)) << std::flush;
}

std::vector<std::string> worker_lines(const std::string& worker_test, int32_t level, uint64_t first, int64_t count,
                                      int64_t jobs) {
  std::vector<std::pair<pid_t, std::string>> children;
  for (int64_t j = 0; j < jobs && j < count; ++j) {
    const std::string file = "worker-" + std::to_string(getpid()) + "-" + std::to_string(level) + "-" +
                             std::to_string(j) + ".txt";
    const pid_t pid = fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      break;
    }
    if (pid == 0) {
      // Shares interleave: with first 100, count 10 and jobs 3, child 1 gets first 101, count 9,
      // stride 3 and runs seeds 101, 104 and 107.
      const std::string job = std::to_string(level) + " " + std::to_string(first + static_cast<uint64_t>(j)) + " " +
                              std::to_string(count - j) + " " + std::to_string(jobs) + " " + file;
      setenv("QV_WORKER", job.c_str(), 1);
      const std::string filter = "--gtest_filter=" + worker_test;
      execl("/proc/self/exe", "worker", "--gtest_also_run_disabled_tests", filter.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied from
      // the parent, and 127 fails the parent's status check.
      _exit(127);
    }
    children.push_back({pid, file});
  }
  std::vector<std::string> out;
  for (const auto& [pid, file] : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << file << " failed";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(line);
    std::remove(file.c_str());
  }
  return out;
}

}  // namespace route_play
