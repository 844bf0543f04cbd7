#pragma once
// The game's one PCG32 generator. Every random choice of the game draws from it,
// in a fixed order, so that a seeded run can be replayed.
#include <cstdint>
#include <vector>

#include "ecs/error.h"

namespace rng {

// Seeds with PCG32's standard seeding (increment = 2 * sequence + 1).
void seed(uint64_t initial_state, uint64_t sequence);
// Seeds from the operating system's random source; fails with an error when it cannot read it.
void seed_from_os();

uint32_t next_u32();
// A whole number from 0 to n - 1, uniform; n below 1 raises "Invalid bound for rand: " + n.
int32_t rand(int32_t n);
// A bound drawn against many times: rand(bound) gives the same numbers as
// rand(n), finding the remainder by multiplication instead of division. A
// bound below 1 raises rand's error when it is drawn against, not when made.
struct Bound {
  Bound() = default;
  explicit Bound(int32_t n);
  int32_t n = 0;
  uint64_t inverse = 0;  // 2^64 / n, rounded up
};
int32_t rand(const Bound& bound);

// Leaves the generator as `rounds` rounds of draws would, each a rand(first)
// followed by rand(then[k][r]) for k from 0 to count - 1 (count at most 3),
// where r is the first draw's result; the results themselves are not given.
// For draws whose outcome is already known.
void skip_draws(int64_t rounds, const Bound& first, const Bound* const* then, int32_t count);

// A Float64 from 0 to 1, both ends included, from two successive outputs.
double rand_float();

template <typename T>
const T& sample(const std::vector<T>& items) {
  if (items.empty()) throw ECS::Error("Can't sample empty collection");
  if (items.size() > static_cast<size_t>(INT32_MAX)) throw ECS::Error("Arithmetic overflow");
  return items[static_cast<size_t>(rand(static_cast<int32_t>(items.size())))];
}

}  // namespace rng
