#include "game/random.h"

#include <pcg_random.hpp>

#include <fstream>
#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12 warns of its own intrinsics' undefined vectors (its bug 105593);
// clang knows no such warning.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
#include <string>

namespace rng {
namespace detail {

// pcg32's own default: its default stream and seed, seeded as pcg32 seeds.
constexpr uint64_t kDefaultIncrement = 1442695040888963407ULL;
uint64_t increment = kDefaultIncrement;
uint64_t state = (0xcafef00dd15ea5e5ULL + kDefaultIncrement) * kMultiplier + kDefaultIncrement;

// An output at or above 2^32 - t, t = 2^32 mod n, is drawn again (t < n, so
// the caller has already kept every output below 2^32 - n).
uint32_t redrawn(uint32_t out, uint32_t un) {
  const uint32_t t = (0u - un) % un;  // (2^32 - n) mod n
  if (t != 0)
    while (out >= 0u - t) out = next_u32();
  return out;
}

void bad_bound(int32_t n) { throw ECS::Error("Invalid bound for rand: " + std::to_string(n)); }

}  // namespace detail

namespace {

// pcg32's seeding, with the state it gives in reach.
struct Seeded : pcg32 {
  Seeded(uint64_t initial_state, uint64_t sequence) : pcg32(initial_state, sequence) {}
  uint64_t state() const { return state_; }
  uint64_t step() const { return pcg32::increment(); }
};

}  // namespace

void seed(uint64_t initial_state, uint64_t sequence) {
  const Seeded g(initial_state, sequence);
  detail::state = g.state();
  detail::increment = g.step();
}

void seed_from_os() {
  std::ifstream source("/dev/urandom", std::ios::binary);
  uint64_t values[2] = {0, 0};
  if (!source.read(reinterpret_cast<char*>(values), sizeof values))
    throw ECS::Error("can't read the system's random source");
  seed(values[0], values[1]);
}

Bound::Bound(int32_t bound) : n(bound) {
  if (bound >= 1) inverse = ~uint64_t{0} / static_cast<uint32_t>(bound) + 1;
}

void skip_draws(int64_t rounds, const Bound& first, const Bound* const* then, int32_t count) {
  if (count < 0 || count > 3) throw ECS::Error("skip_draws takes up to 3 further draws, got " + std::to_string(count));
  // The states of a round's draws all come from its first state, so that the
  // chain of multiplications bounding the speed is one long per round.
  const detail::Steps<4> steps;
  const uint64_t* const mul = steps.mul;
  const uint64_t* const add = steps.add;
  const uint32_t n1 = static_cast<uint32_t>(first.n);
  uint64_t s = detail::state;
  for (int64_t i = 0; i < rounds; ++i) {
    const uint32_t out = detail::output(s);
    bool slow = first.n < 1 || out > 0xFFFFFFFFu - n1;
    if (!slow) {
      const uint64_t fraction = first.inverse * out;
      const size_t r = static_cast<size_t>((static_cast<unsigned __int128>(fraction) * n1) >> 64);
      for (int32_t k = 0; k < count && !slow; ++k) {
        const Bound& b = then[k][r];
        slow = b.n < 1 || detail::output(mul[k + 1] * s + add[k + 1]) > 0xFFFFFFFFu - static_cast<uint32_t>(b.n);
      }
    }
    if (slow) {
      // An output that may be drawn again: the round as rand makes it.
      detail::state = s;
      const size_t r = static_cast<size_t>(rand(first));
      for (int32_t k = 0; k < count; ++k) (void)rand(then[k][r]);
      s = detail::state;
      continue;
    }
    s = mul[count + 1] * s + add[count + 1];
  }
  detail::state = s;
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// scan_outputs' first outputs, eight at a time in the lanes of one vector,
// where the processor has 64-bit lane multiplication (AVX-512 DQ): a
// multiplication a lane is what bounds the scalar scan. Gives the number of
// outputs scanned, a multiple of 8, and the state after them in *s.
__attribute__((target("avx512f,avx512dq"))) int64_t scan_in_lanes(uint64_t* s, int64_t outputs, uint32_t limit,
                                                                  bool* above) {
  const detail::Steps<8> st;
  alignas(64) uint64_t first[8];
  for (int k = 0; k < 8; ++k) first[k] = st.mul[k] * *s + st.add[k];
  __m512i lanes = _mm512_load_si512(first);
  const __m512i mul8 = _mm512_set1_epi64(static_cast<long long>(st.mul[8]));
  const __m512i add8 = _mm512_set1_epi64(static_cast<long long>(st.add[8]));
  const __m512i low32 = _mm512_set1_epi64(0xFFFFFFFFll);
  const __m512i top = _mm512_set1_epi64(static_cast<long long>(limit));
  __mmask8 hit = 0;
  int64_t i = 0;
  for (; i + 8 <= outputs; i += 8) {
    // output(): xorshift, then the 32 bits rotated right, as a doubled word shifted.
    const __m512i x = _mm512_and_si512(
        _mm512_srli_epi64(_mm512_xor_si512(_mm512_srli_epi64(lanes, 18), lanes), 27), low32);
    const __m512i doubled = _mm512_or_si512(x, _mm512_slli_epi64(x, 32));
    const __m512i out = _mm512_and_si512(_mm512_srlv_epi64(doubled, _mm512_srli_epi64(lanes, 59)), low32);
    hit |= _mm512_cmpgt_epu64_mask(out, top);
    lanes = _mm512_add_epi64(_mm512_mullo_epi64(lanes, mul8), add8);
  }
  _mm512_store_si512(first, lanes);
  *s = first[0];
  *above = hit != 0;
  return i;
}

bool lanes_available() {
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  return available;
}
#endif

// Whether none of the `outputs` outputs from state s lies above `limit`, with
// the state after them in *after.
// Eight outputs at a time in vector lanes where the processor has them, then
// four interleaved streams, each four steps apart, so that no output waits for
// the one before it.
bool scan_outputs(uint64_t s, int64_t outputs, uint32_t limit, uint64_t* after) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (outputs >= 8 && lanes_available()) {
    bool above = false;
    outputs -= scan_in_lanes(&s, outputs, limit, &above);
    if (above) return false;
  }
#endif
  const detail::Steps<4> st;
  const uint64_t* const mul = st.mul;
  const uint64_t* const add = st.add;
  uint64_t s0 = s, s1 = mul[1] * s + add[1], s2 = mul[2] * s + add[2], s3 = mul[3] * s + add[3];
  bool above = false;
  int64_t i = 0;
  for (; i + 4 <= outputs; i += 4) {
    const uint32_t o0 = detail::output(s0), o1 = detail::output(s1), o2 = detail::output(s2), o3 = detail::output(s3);
    above |= (o0 > limit) | (o1 > limit) | (o2 > limit) | (o3 > limit);
    s0 = mul[4] * s0 + add[4];
    s1 = mul[4] * s1 + add[4];
    s2 = mul[4] * s2 + add[4];
    s3 = mul[4] * s3 + add[4];
  }
  for (; i < outputs; ++i) {
    const uint32_t o = detail::output(s0);
    above |= o > limit;
    s0 = mul[1] * s0 + add[1];
  }
  *after = s0;
  return !above;
}

}  // namespace

void skip_draws(int64_t rounds, const Bound& first, const Bound* const* then, int32_t count, int32_t widest) {
  if (count < 0 || count > 3) throw ECS::Error("skip_draws takes up to 3 further draws, got " + std::to_string(count));
  uint64_t after = 0;
  if (widest >= 1 && first.n >= 1 && first.n <= widest && rounds > 0 && rounds <= (INT64_MAX >> 2) &&
      scan_outputs(detail::state, rounds * (count + 1), 0xFFFFFFFFu - static_cast<uint32_t>(widest), &after)) {
    detail::state = after;
    return;
  }
  skip_draws(rounds, first, then, count);
}

double rand_float() {
  const uint64_t a = next_u32();
  const uint64_t b = next_u32();
  return static_cast<double>(((a % (uint64_t{1} << 21)) << 32) + b) /
         static_cast<double>((uint64_t{1} << 53) - 1);
}

}  // namespace rng
