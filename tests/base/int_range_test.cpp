// Wide values narrowed into the type that stores them: held at both ends, across
// signedness, whatever the wide type.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "app/base/int_range.h"

namespace {

TEST(IntRange, AWideValueIsHeldAtBothEndsOfItsNarrowType) {
  // The lowest end of a 64-bit sum never wraps round to the highest.
  EXPECT_EQ(ClampTo<int>(int64_t{INT_MIN} - 1), INT_MIN);
  EXPECT_EQ(ClampTo<int>(int64_t{INT_MAX} + 1), INT_MAX);
  EXPECT_EQ(ClampTo<int>(INT64_MIN), INT_MIN);
  EXPECT_EQ(ClampTo<int>(INT64_MAX), INT_MAX);
  EXPECT_EQ(ClampToInt(-5), -5);
  // A range of the caller's: below it and above it.
  EXPECT_EQ(ClampTo<int>(int64_t{INT_MIN} - 1, 0, 999), 0);
  EXPECT_EQ(ClampTo<int>(int64_t{INT_MAX}, 0, 999), 999);
  EXPECT_EQ(ClampTo<int>(500LL, 0, 999), 500);
  // Narrower than int, and unsigned ones.
  EXPECT_EQ(ClampTo<int16_t>(int64_t{-40000}), INT16_MIN);
  EXPECT_EQ(ClampTo<int16_t>(40000), INT16_MAX);
  EXPECT_EQ(ClampTo<uint8_t>(-1), 0);
  EXPECT_EQ(ClampTo<uint8_t>(300), 255);
  // A size above the int range stays above it: no unsigned wrap to a negative.
  EXPECT_EQ(ClampTo<int>(size_t{1} << 40), INT_MAX);
  EXPECT_EQ(ClampTo<int>(SIZE_MAX), INT_MAX);
  EXPECT_EQ(ClampTo<int>(size_t{7}, 0, 5), 5);
  EXPECT_EQ(ClampTo<int32_t>(int64_t{INT_MIN}, INT32_MIN, 119), INT_MIN);
}

}  // namespace
