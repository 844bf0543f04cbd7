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

namespace detail {
// PCG32 (64-bit state, XSH RR output of the state before each step), kept
// here so that a draw is a few instructions inline: the level generator makes
// tens of thousands per generation.
extern uint64_t state;
extern uint64_t increment;
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
inline uint32_t output(uint64_t s) {
  const uint32_t x = static_cast<uint32_t>(((s >> 18) ^ s) >> 27);
  const uint32_t rot = static_cast<uint32_t>(s >> 59);
  return (x >> rot) | (x << ((0u - rot) & 31u));
}
// The state k steps on from s is mul[k] * s + add[k], for k from 0 to kSteps.
template <int kSteps>
struct Steps {
  uint64_t mul[kSteps + 1], add[kSteps + 1];
  Steps() {
    mul[0] = 1;
    add[0] = 0;
    for (int k = 1; k <= kSteps; ++k) {
      mul[k] = mul[k - 1] * kMultiplier;
      add[k] = add[k - 1] * kMultiplier + increment;
    }
  }
};
// Outputs that would favour the low results are drawn again, out of line.
uint32_t redrawn(uint32_t out, uint32_t n);
[[noreturn]] void bad_bound(int32_t n);
}  // namespace detail

inline uint32_t next_u32() {
  const uint64_t old = detail::state;
  detail::state = old * detail::kMultiplier + detail::increment;
  return detail::output(old);
}

// A whole number from 0 to n - 1, uniform; n below 1 raises "Invalid bound for rand: " + n.
inline int32_t rand(int32_t n) {
  if (n < 1) detail::bad_bound(n);
  const uint32_t un = static_cast<uint32_t>(n);
  uint32_t out = next_u32();
  // Only an output at or above 2^32 - n can be one to draw again.
  if (out > 0xFFFFFFFFu - un) [[unlikely]]
    out = detail::redrawn(out, un);
  return static_cast<int32_t>(out % un);
}

// A bound drawn against many times: rand(bound) gives the same numbers as
// rand(n), finding the remainder by multiplication instead of division. A
// bound below 1 raises rand's error when it is drawn against, not when made.
struct Bound {
  Bound() = default;
  explicit Bound(int32_t n);
  int32_t n = 0;
  uint64_t inverse = 0;  // 2^64 / n, rounded up
};
// out mod n, for a bound of at least 1: from the fraction out / n held in 64
// bits (exact for 32-bit values).
inline int32_t remainder(uint32_t out, const Bound& bound) {
  const uint64_t fraction = bound.inverse * out;
  return static_cast<int32_t>((static_cast<unsigned __int128>(fraction) * static_cast<uint32_t>(bound.n)) >> 64);
}
inline int32_t rand(const Bound& bound) {
  if (bound.n < 1) detail::bad_bound(bound.n);
  const uint32_t un = static_cast<uint32_t>(bound.n);
  uint32_t out = next_u32();
  if (out > 0xFFFFFFFFu - un) [[unlikely]]
    out = detail::redrawn(out, un);
  return remainder(out, bound);
}

// Rounds of kWidth draws worked out from the outputs: round(outputs) is
// called on each round's next kWidth outputs, up to `most` rounds, until it
// returns true (that round is taken) or a round holds an output above `limit`
// (that round is left to be drawn). With the limit 2^32 - 1 - n, each draw
// against a bound up to n takes exactly one output, and its result is
// remainder(output, bound). Gives the number of rounds taken; the generator
// is left after them.
template <int kWidth, class Round>
int64_t take_rounds(int64_t most, uint32_t limit, Round&& round) {
  static_assert(kWidth >= 1 && kWidth <= 4);
  // Each output's state from the round's first, so that the chain of
  // multiplications bounding the speed is one long per round.
  const detail::Steps<kWidth> steps;
  const uint64_t* const mul = steps.mul;
  const uint64_t* const add = steps.add;
  uint64_t s = detail::state;
  int64_t taken = 0;
  while (taken < most) {
    uint32_t out[kWidth];
    bool above = false;
    for (int k = 0; k < kWidth; ++k) {
      out[k] = detail::output(mul[k] * s + add[k]);
      above |= out[k] > limit;
    }
    if (above) break;
    s = mul[kWidth] * s + add[kWidth];
    ++taken;
    if (round(static_cast<const uint32_t*>(out))) break;
  }
  detail::state = s;
  return taken;
}

// Leaves the generator as `rounds` rounds of draws would, each a rand(first)
// followed by rand(then[k][r]) for k from 0 to count - 1 (count at most 3),
// where r is the first draw's result; the results themselves are not given.
// For draws whose outcome is already known.
void skip_draws(int64_t rounds, const Bound& first, const Bound* const* then, int32_t count);
// The same, given `widest`, a bound at least as large as every bound of those
// rounds (each of them at least 1). While no output comes near the top, where
// only a draw against a bound up to `widest` could be drawn again, each draw
// takes one output, and the outputs are tested without working out any draw.
void skip_draws(int64_t rounds, const Bound& first, const Bound* const* then, int32_t count, int32_t widest);

// A Float64 from 0 to 1, both ends included, from two successive outputs.
double rand_float();

template <typename T>
const T& sample(const std::vector<T>& items) {
  if (items.empty()) throw ECS::Error("Can't sample empty collection");
  if (items.size() > static_cast<size_t>(INT32_MAX)) throw ECS::Error("Arithmetic overflow");
  return items[static_cast<size_t>(rand(static_cast<int32_t>(items.size())))];
}

}  // namespace rng
