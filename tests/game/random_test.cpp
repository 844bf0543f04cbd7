// The game's generator: a bound made once for many draws gives the numbers
// rand(n) gives, and the same failure for a bound below 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/random.h"

namespace {

std::string error_of_draw(int32_t n, bool with_bound) {
  try {
    if (with_bound) {
      const rng::Bound b(n);  // made without complaint
      rng::rand(b);
    } else {
      rng::rand(n);
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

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
