// Surface pixel memory: every store starts as zeros, also where it reuses memory
// that earlier stores wrote; regions whose stores are all gone are given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display/surface_pixels.h"

namespace {

bool AllZero(const plat::cPixelStore& s) {
  return std::all_of(s.data(), s.data() + s.size(), [](uint8_t b) { return b == 0; });
}

TEST(SurfacePixels, EveryStoreStartsAsZerosAfterOthersWroteTheSameMemory) {
  const int regionsBefore = plat::PixelRegionCount();
  // Full-screen pictures at 32 and 8 bits, a small sheet, an odd size; a few
  // rounds, each written all over and freed, so that later ones reuse memory.
  const size_t sizes[] = {640 * 480 * 4, 640 * 480, 32 * 32 * 4, 1230 * 77, 2048 * 2048 * 4};
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<plat::cPixelStore>> stores;
    for (size_t bytes : sizes) {
      SCOPED_TRACE(bytes);
      auto s = std::make_unique<plat::cPixelStore>(bytes);
      ASSERT_EQ(s->size(), bytes);
      ASSERT_TRUE(AllZero(*s));
      std::memset(s->data(), 0xA5, bytes);
      stores.push_back(std::move(s));
    }
    // Freed in another order than made.
    std::swap(stores[0], stores[3]);
  }
  EXPECT_LE(plat::PixelRegionCount(), regionsBefore + 1);  // at most the region still being cut
}

TEST(SurfacePixels, StoresSwapAndMoveWithTheirMemory) {
  plat::cPixelStore a(640 * 480 * 4), b(100);
  a.data()[7] = 1;
  b.data()[3] = 2;
  const uint8_t* aBytes = a.data();
  a.Swap(b);
  EXPECT_EQ(a.size(), 100u);
  EXPECT_EQ(a.data()[3], 2);
  EXPECT_EQ(b.data(), aBytes);
  plat::cPixelStore c(std::move(b));
  EXPECT_EQ(c.data()[7], 1);
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(plat::cPixelStore(0).data(), nullptr);
}

}  // namespace
