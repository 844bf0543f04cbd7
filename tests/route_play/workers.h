#pragma once
// The longer runs by hand: their sizes from the environment, and seeds shared
// out over child processes of the test program (one thread each; never threads).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace route_play {

// A whole number from 1 in variable `name`, or `fallback` when it is unset or
// empty; anything else fails the test with a message naming the variable.
int64_t env_number(const char* name, int64_t fallback);

// The part of a run one child process makes: every stride-th seed of `count`
// from `first`, of level `level`, one line per seed into `file`.
struct WorkerJob {
  int32_t level = 0;
  uint64_t first = 0;
  int64_t count = 0, stride = 1;
  std::string file;
};
// The job this process was started for (QV_WORKER), if any.
std::optional<WorkerJob> worker_job();

// The body of a worker test: the text `seed_lines` gives for each seed of this
// process's job, written to the job's file as each seed is done.
void write_job_lines(const std::function<std::string(int32_t level, uint64_t seed)>& seed_lines);

// Seeds first..first+count-1 of `level` over `jobs` children, each this program
// running the test `worker_test` (a disabled test that reads worker_job());
// the lines they wrote, in the order of the children.
std::vector<std::string> worker_lines(const std::string& worker_test, int32_t level, uint64_t first, int64_t count,
                                      int64_t jobs);

}  // namespace route_play
