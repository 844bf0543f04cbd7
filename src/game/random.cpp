#include "game/random.h"

#include <pcg_random.hpp>

#include <fstream>
#include <string>

namespace rng {
namespace {

// pcg32 with its state in reach, for skip_pairs.
struct Engine : pcg32 {
  using pcg32::increment;
  using pcg32::multiplier;
  using pcg32::output;
  uint64_t& state() { return state_; }
};

Engine& generator() {
  static Engine g;
  return g;
}

}  // namespace

void seed(uint64_t initial_state, uint64_t sequence) { generator().seed(initial_state, sequence); }

void seed_from_os() {
  std::ifstream source("/dev/urandom", std::ios::binary);
  uint64_t values[2] = {0, 0};
  if (!source.read(reinterpret_cast<char*>(values), sizeof values))
    throw ECS::Error("can't read the system's random source");
  seed(values[0], values[1]);
}

uint32_t next_u32() { return generator()(); }

namespace {

// Outputs at or above 2^32 - t, t = 2^32 mod n, would make the low results
// likelier and are drawn again. As t < n, an output below 2^32 - n is kept
// without working t out; the rest is kept out of line, so that the usual
// draw needs no registers saved.
[[gnu::noinline]] uint32_t redrawn(uint32_t out, uint32_t un) {
  const uint32_t t = (0u - un) % un;  // (2^32 - n) mod n
  if (t != 0)
    while (out >= 0u - t) out = next_u32();
  return out;
}

[[gnu::noinline, noreturn]] void bad_bound(int32_t n) {
  throw ECS::Error("Invalid bound for rand: " + std::to_string(n));
}

}  // namespace

int32_t rand(int32_t n) {
  if (n < 1) bad_bound(n);
  const uint32_t un = static_cast<uint32_t>(n);
  uint32_t out = next_u32();
  if (out > 0xFFFFFFFFu - un) [[unlikely]]
    out = redrawn(out, un);
  return static_cast<int32_t>(out % un);
}

Bound::Bound(int32_t bound) : n(bound) {
  if (bound >= 1) inverse = ~uint64_t{0} / static_cast<uint32_t>(bound) + 1;
}

int32_t rand(const Bound& bound) {
  if (bound.n < 1) bad_bound(bound.n);
  const uint32_t un = static_cast<uint32_t>(bound.n);
  uint32_t out = next_u32();
  if (out > 0xFFFFFFFFu - un) [[unlikely]]
    out = redrawn(out, un);
  // out mod n from the fraction out / n held in 64 bits (exact for 32-bit values).
  const uint64_t fraction = bound.inverse * out;
  return static_cast<int32_t>((static_cast<unsigned __int128>(fraction) * un) >> 64);
}

void skip_draws(int64_t rounds, const Bound& first, const Bound* const* then, int32_t count) {
  if (count < 0 || count > 3) throw ECS::Error("skip_draws takes up to 3 further draws, got " + std::to_string(count));
  Engine& g = generator();
  // The states of a round's draws all come from its first state, so that the
  // chain of multiplications bounding the speed is one long per round.
  uint64_t mul[5], add[5];
  mul[0] = 1;
  add[0] = 0;
  for (int32_t k = 1; k <= count + 1; ++k) {
    mul[k] = mul[k - 1] * g.multiplier();
    add[k] = add[k - 1] * g.multiplier() + g.increment();
  }
  const uint32_t n1 = static_cast<uint32_t>(first.n);
  uint64_t s = g.state();
  for (int64_t i = 0; i < rounds; ++i) {
    bool slow = first.n < 1 || Engine::output(s) > 0xFFFFFFFFu - n1;
    if (!slow) {
      const uint64_t fraction = first.inverse * Engine::output(s);
      const size_t r = static_cast<size_t>((static_cast<unsigned __int128>(fraction) * n1) >> 64);
      for (int32_t k = 0; k < count && !slow; ++k) {
        const Bound& b = then[k][r];
        slow = b.n < 1 || Engine::output(mul[k + 1] * s + add[k + 1]) > 0xFFFFFFFFu - static_cast<uint32_t>(b.n);
      }
    }
    if (slow) {
      // An output that may be drawn again: the round as rand makes it.
      g.state() = s;
      const size_t r = static_cast<size_t>(rand(first));
      for (int32_t k = 0; k < count; ++k) (void)rand(then[k][r]);
      s = g.state();
      continue;
    }
    s = mul[count + 1] * s + add[count + 1];
  }
  g.state() = s;
}

double rand_float() {
  const uint64_t a = next_u32();
  const uint64_t b = next_u32();
  return static_cast<double>(((a % (uint64_t{1} << 21)) << 32) + b) /
         static_cast<double>((uint64_t{1} << 53) - 1);
}

}  // namespace rng
