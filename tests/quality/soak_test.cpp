// A long headless run with random input across generated levels: deaths,
// rescues, level changes and new games, no error, and memory that levels off.
// QV_SOAK_FRAMES sets the length (./test uses the default; README gives the
// longer command).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "quality/whole_run.h"

#if QV_SANITIZE
// The sanitizer's own allocator interface (its header does not come with GCC).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

std::vector<std::pair<int64_t, long>> samples;

long resident_kb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void sample(int64_t frame) {
#if QV_SANITIZE
  // The sanitizer holds freed memory back (a quarantine of up to 256 MB, then its
  // caches), which would fill up over the run like a leak: it gives it back first,
  // so that the figure is what the game itself holds.
  __sanitizer_purge_allocator();
#endif
  samples.emplace_back(frame, resident_kb());
  if (std::getenv("QV_SOAK_VERBOSE")) std::fprintf(stderr, "frame %ld: %ld kB\n", long(frame), samples.back().second);
}

int64_t soak_frames() {
  const char* v = std::getenv("QV_SOAK_FRAMES");
  return v ? std::atoll(v) : 20000;
}

TEST(Soak, LongRandomPlayStaysWithinItsMemory) {
  quality::RunOptions o;
  o.seed = 777;
  o.frames = soak_frames();
  o.next_level_every = 500;
  o.trace = false;
  o.probe_every = o.frames / 20;
  o.probe = sample;
  const quality::RunCounts counts = quality::play(o);

  EXPECT_GE(counts.frames, o.frames);
  EXPECT_GE(counts.level_changes, 4);
  EXPECT_GE(counts.top_level, 5);
  EXPECT_GT(counts.level_builds, counts.level_changes) << "deaths, rescues or new games rebuilt levels too";
  std::printf("frames %ld, games %d, level builds %d, level changes %d\n", long(counts.frames), counts.games,
              counts.level_builds, counts.level_changes);

  // After the first quarter, the resident size may grow by at most a quarter
  // more: a leak of one level's worth per build would pass that many times over.
  ASSERT_GE(samples.size(), 8u);
  const long settled = samples[samples.size() / 4].second;
  long peak = 0;
  for (size_t i = samples.size() / 4; i < samples.size(); ++i) peak = std::max(peak, samples[i].second);
  EXPECT_LE(peak, settled + settled / 4 + 16 * 1024) << "settled at " << settled << " kB, peaked at " << peak << " kB";
}

}  // namespace
