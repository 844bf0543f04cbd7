#pragma once
// Checked integer arithmetic: every overflowing Int32/Int64 sum, product or
// conversion raises "Arithmetic overflow" instead of wrapping silently.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "ecs/error.h"

namespace checked {

[[noreturn]] inline void overflow() { throw ECS::Error("Arithmetic overflow"); }

template <typename T>
T add(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T r;
  if (__builtin_add_overflow(a, b, &r)) overflow();
  return r;
}

template <typename T>
T sub(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T r;
  if (__builtin_sub_overflow(a, b, &r)) overflow();
  return r;
}

template <typename T>
T mul(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T r;
  if (__builtin_mul_overflow(a, b, &r)) overflow();
  return r;
}

// Integer to integer conversion that fails when the value does not fit.
template <typename To, typename From>
To to(From v) {
  static_assert(std::is_integral_v<To>);
  if constexpr (std::is_integral_v<From>) {
    To r;
    if (__builtin_add_overflow(v, From{0}, &r)) overflow();
    return r;
  } else {
    // Float to integer truncates toward zero; NaN, infinities and values out of
    // range are overflows.
    static_assert(std::is_floating_point_v<From>);
    if (!std::isfinite(v)) overflow();
    const long double t = std::trunc(static_cast<long double>(v));
    if (t < static_cast<long double>(std::numeric_limits<To>::min()) ||
        t > static_cast<long double>(std::numeric_limits<To>::max()))
      overflow();
    return static_cast<To>(t);
  }
}

// Float64 to Float32 narrowing: a finite value beyond the Float32 range is an
// overflow; NaN and infinities pass through unchanged.
inline float to_f32(double v) {
  if (std::isfinite(v) && (v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max()))
    overflow();
  return static_cast<float>(v);
}

}  // namespace checked
