// Two seeded headless runs of the whole game with the same scripted input make
// the same engine calls and leave every body in the same place, frame by frame.
// The trace is also written out, so that the release and the sanitizer builds
// can be compared with each other (./test does).
#include <gtest/gtest.h>

#include <fstream>

#include "quality/whole_run.h"

namespace {

quality::RunOptions three_thousand_frames() {
  quality::RunOptions o;
  o.seed = 20240611;
  o.frames = 3000;
  o.next_level_every = 700;  // levels 1 to 5 within the run
  return o;
}

TEST(Determinism, SameSeedAndInputGiveTheSameTrace) {
  quality::Trace first, second;
  const quality::RunCounts counts = quality::play(three_thousand_frames(), &first);
  quality::play(three_thousand_frames(), &second);

  EXPECT_GE(counts.frames, 3000);
  EXPECT_GE(counts.top_level, 4) << "the run crosses several generated levels";
  ASSERT_EQ(first.frames.size(), second.frames.size());
  for (size_t f = 0; f < first.frames.size(); ++f)
    ASSERT_EQ(first.frames[f], second.frames[f]) << "runs part at engine frame " << f + 1;

  std::ofstream out("quality-trace.txt");
  for (const uint64_t h : first.frames) out << std::hex << h << '\n';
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
