#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// Wide and real values brought into int: positions, sizes and counts that a
// damaged record or a long play may push past the int range saturate at its ends
// instead of wrapping.

// A whole value of any width (64-bit sums and products, sizes) held inside
// lo..hi of the narrower type that stores it, at both ends: a bound on one side
// only lets a value past the other wrap round when it is narrowed. The compare
// is exact across signedness, so a size above the int range stays above it.
template <class Narrow, class Wide>
constexpr Narrow ClampTo(Wide v, Narrow lo = std::numeric_limits<Narrow>::min(),
                         Narrow hi = std::numeric_limits<Narrow>::max()) {
  static_assert(std::is_integral_v<Narrow> && std::is_integral_v<Wide>, "whole values only");
  if (std::cmp_less(v, lo)) return lo;
  if (std::cmp_greater(v, hi)) return hi;
  return static_cast<Narrow>(v);
}

// A 64-bit value held inside int.
constexpr int ClampToInt(int64_t v) { return ClampTo<int>(v); }

// a / b rounded up, for counts and sizes (a >= 0); a itself for a b that is not
// above 0, so that a count never divides by zero.
inline int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

// One frame off a countdown: true once the count has fallen below 0. A count
// already below 0 stays where it is, so that a time at the lowest int ends at
// once instead of wrapping round to the highest and holding for years.
inline bool CountDownFrame(int& count) { return count < 0 || --count < 0; }

// A double as an int, truncated toward zero, kept within the int range (NaN 0).
// Inline: every move and block test of every object goes through it.
inline int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}
