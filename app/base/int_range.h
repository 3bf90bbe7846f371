#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>

// Wide and real values brought into int: positions, sizes and counts that a
// damaged record or a long play may push past the int range saturate at its ends
// instead of wrapping.

// A 64-bit value held inside int.
inline int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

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
