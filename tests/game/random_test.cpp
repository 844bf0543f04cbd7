// The game's generator: a bound made once for many draws gives the numbers
// rand(n) gives, and the same failure for a bound below 1.
#include <gtest/gtest.h>

#include <pcg_random.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/random.h"
#include "support/error_of.h"

namespace {

std::string error_of_draw(int32_t n, bool with_bound) {
  return error_of([&] {
    if (with_bound) {
      const rng::Bound b(n);  // made without complaint
      rng::rand(b);
    } else {
      rng::rand(n);
    }
  });
}

}  // namespace

TEST(Random, OutputsAreThoseOfPcg32) {
  // The generator's own step and output against the library's pcg32, for
  // streams that differ in seed, in sequence, and in both.
  for (const auto& [state, sequence] : std::vector<std::pair<uint64_t, uint64_t>>{
           {0, 0}, {1, 1}, {42, 54}, {~uint64_t{0}, 3}, {0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL}}) {
    pcg32 reference(state, sequence);
    rng::seed(state, sequence);
    for (int k = 0; k < 2000; ++k) ASSERT_EQ(rng::next_u32(), reference()) << "seed " << state << ", draw " << k;
  }
}

TEST(Random, BoundDrawsAreRandsDraws) {
  // Small bounds, powers of two, bounds near 2^31 (where redraws happen), and
  // random ones; each drawn many times from the same stream both ways.
  std::vector<int32_t> bounds = {1, 2, 3, 5, 7, 10, 64, 97, 100, 1000, 65536, 1 << 30, (1 << 30) + 1,
                                 INT32_MAX - 1, INT32_MAX};
  std::mt19937 gen(7);
  for (int i = 0; i < 200; ++i) bounds.push_back(1 + static_cast<int32_t>(gen() % static_cast<uint32_t>(INT32_MAX)));
  for (const int32_t n : bounds) {
    const rng::Bound b(n);
    rng::seed(static_cast<uint64_t>(n), 3);
    std::vector<int32_t> plain;
    for (int k = 0; k < 300; ++k) plain.push_back(rng::rand(n));
    rng::seed(static_cast<uint64_t>(n), 3);
    for (int k = 0; k < 300; ++k) ASSERT_EQ(rng::rand(b), plain[static_cast<size_t>(k)]) << "bound " << n << " draw " << k;
  }
  EXPECT_EQ(error_of_draw(0, true), "Invalid bound for rand: 0");
  EXPECT_EQ(error_of_draw(-4, true), error_of_draw(-4, false));
}

// The generator's next output after `rounds` rounds of draws made one by one:
// a draw against `first`, then one against then[k][r] for each k below count,
// r being the first draw's result.
uint32_t output_after_draws(uint64_t seed, int64_t rounds, const rng::Bound& first, const rng::Bound* const* then,
                            int32_t count) {
  rng::seed(seed, 5);
  for (int64_t i = 0; i < rounds; ++i) {
    const int32_t r = rng::rand(first);
    for (int32_t k = 0; k < count; ++k) rng::rand(then[k][r]);
  }
  return rng::next_u32();
}

TEST(Random, SkippedDrawsLeaveTheGeneratorWhereTheDrawsWould) {
  // Rounds of a first draw and up to three draws against bounds chosen by its
  // result, skipped against made one by one. Bounds near 2^31 make redraws
  // frequent, so both the quick path and the redrawing one are taken; a first
  // bound that large is tried alone, as no table of bounds can follow it.
  const std::vector<std::vector<int32_t>> sets = {{1}, {3, 5, 7}, {2, 1 << 30, INT32_MAX}, {(1 << 30) + 1, 97, 4, 100}};
  for (int32_t count = 0; count <= 3; ++count)
    for (const auto& set : sets)
      for (const int32_t first_n : {1, 3, static_cast<int32_t>(set.size()), (1 << 30) + 1, INT32_MAX}) {
        if (first_n > static_cast<int32_t>(set.size()) && count > 0) continue;
        const rng::Bound first(first_n);
        // then[k][r]: a bound per result r of the first draw, a different one per k.
        std::vector<std::vector<rng::Bound>> bounds(3);
        for (size_t k = 0; k < 3; ++k)
          for (size_t r = 0; r < set.size(); ++r) bounds[k].emplace_back(set[(r + k) % set.size()]);
        const rng::Bound* then[] = {bounds[0].data(), bounds[1].data(), bounds[2].data()};
        for (const int64_t rounds : {int64_t{0}, int64_t{1}, int64_t{500}}) {
          const uint64_t seed =
              static_cast<uint64_t>(count) * 1000 + static_cast<uint64_t>(first.n) * 10 + static_cast<uint64_t>(rounds);
          const uint32_t after = output_after_draws(seed, rounds, first, then, count);
          rng::seed(seed, 5);
          rng::skip_draws(rounds, first, then, count);
          ASSERT_EQ(rng::next_u32(), after) << "count " << count << ", first bound " << first.n << ", rounds " << rounds;
        }
      }
}

TEST(Random, RoundsTakenFromTheOutputsAreTheNextOutputs) {
  // Each round sees the next outputs; a round that ends the rounds is taken,
  // a round with an output above the limit is not (the test is exact at its
  // edge), and the generator is left after the rounds taken.
  for (const int64_t stop : {int64_t{0}, int64_t{1}, int64_t{6}, int64_t{40}}) {
    rng::seed(static_cast<uint64_t>(stop) + 11, 2);
    std::vector<uint32_t> outputs(3 * 41);
    for (auto& o : outputs) o = rng::next_u32();
    rng::seed(static_cast<uint64_t>(stop) + 11, 2);
    std::vector<uint32_t> seen;
    const int64_t taken = rng::take_rounds<3>(40, 0xFFFFFFFFu, [&](const uint32_t* out) {
      seen.insert(seen.end(), out, out + 3);
      return static_cast<int64_t>(seen.size()) == 3 * (stop + 1);
    });
    const int64_t rounds = std::min<int64_t>(stop + 1, 40);
    EXPECT_EQ(taken, rounds) << stop;
    ASSERT_EQ(seen, std::vector<uint32_t>(outputs.begin(), outputs.begin() + 3 * rounds)) << stop;
    EXPECT_EQ(rng::next_u32(), outputs[static_cast<size_t>(3 * rounds)]) << stop;
  }
  // The highest output of the first 5 rounds, as the limit and one below it.
  rng::seed(3, 4);
  uint32_t highest = 0;
  for (int k = 0; k < 15; ++k) highest = std::max(highest, rng::next_u32());
  for (const uint32_t limit : {highest, highest - 1}) {
    rng::seed(3, 4);
    int64_t calls = 0;
    const int64_t taken = rng::take_rounds<3>(5, limit, [&](const uint32_t*) { return ++calls, false; });
    rng::seed(3, 4);
    for (int64_t k = 0; k < 3 * taken; ++k) (void)rng::next_u32();
    const uint32_t next = rng::next_u32();
    rng::seed(3, 4);
    (void)rng::take_rounds<3>(5, limit, [](const uint32_t*) { return false; });
    EXPECT_EQ(rng::next_u32(), next) << limit;
    EXPECT_EQ(calls, taken);
    if (limit == highest) EXPECT_EQ(taken, 5);
    else EXPECT_LT(taken, 5);
  }
}

TEST(Random, SkippedDrawsGivenTheWidestBoundLeaveTheGeneratorWhereTheDrawsWould) {
  // Small bounds take the path that only tests outputs; bounds near 2^31, where
  // outputs are drawn again, must fall back to the draws' own redraw rule.
  const std::vector<std::vector<int32_t>> sets = {{1}, {3, 5, 7}, {97, 4, 100}, {2, 1 << 30, INT32_MAX}};
  for (int32_t count = 0; count <= 3; ++count)
    for (const auto& set : sets) {
      const rng::Bound first(static_cast<int32_t>(set.size()));
      std::vector<std::vector<rng::Bound>> bounds(3);
      for (size_t k = 0; k < 3; ++k)
        for (size_t r = 0; r < set.size(); ++r) bounds[k].emplace_back(set[(r + k) % set.size()]);
      const rng::Bound* then[] = {bounds[0].data(), bounds[1].data(), bounds[2].data()};
      int32_t widest = first.n;
      for (int32_t k = 0; k < count; ++k)
        for (const auto& b : bounds[static_cast<size_t>(k)]) widest = std::max(widest, b.n);
      for (const int64_t rounds : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{500}}) {
        const uint64_t seed = static_cast<uint64_t>(count) * 1000 + set.size() * 10 + static_cast<uint64_t>(rounds);
        const uint32_t after = output_after_draws(seed, rounds, first, then, count);
        rng::seed(seed, 5);
        rng::skip_draws(rounds, first, then, count, widest);
        ASSERT_EQ(rng::next_u32(), after) << "count " << count << ", widest " << widest << ", rounds " << rounds;
      }
    }
}

TEST(Random, SkippedDrawsFindTheOneOutputNearTheTopWhereverItLies) {
  // Single draws against 2^24 + 1, where about one output in 256 is drawn
  // again: skips ending just before, at and after the first such output, at
  // every place of it in a block of eight outputs.
  const rng::Bound wide((1 << 24) + 1);
  const uint32_t limit = 0xFFFFFFFFu - static_cast<uint32_t>(wide.n);
  std::set<int64_t> places_in_block;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    rng::seed(seed, 5);
    int64_t first_near_top = 0;
    while (rng::next_u32() <= limit) ++first_near_top;
    places_in_block.insert(first_near_top % 8);
    for (const int64_t rounds : {first_near_top, first_near_top + 1, first_near_top + 9}) {
      const uint32_t after = output_after_draws(seed, rounds, wide, nullptr, 0);
      rng::seed(seed, 5);
      rng::skip_draws(rounds, wide, nullptr, 0, wide.n);
      ASSERT_EQ(rng::next_u32(), after) << "seed " << seed << ", rounds " << rounds << " (near top at "
                                        << first_near_top << ")";
    }
  }
  EXPECT_EQ(places_in_block.size(), 8u);
}
