/*
 * Checks a slab arena that hands out fixed-size slots from chunks of plat::kLargePageBytes, and
 * the list allocator built on it. Slots are rounded up to their alignment and laid out in address
 * order within a chunk. A freed slot is the next one taken, and giving back the last live slot
 * releases every chunk, after which a Take starts a new one.
 */
#include "app/base/slab_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "platform/large_pages.h"

namespace {

struct alignas(64) cWide {
  unsigned char bytes[200];
};

TEST(SlabArena, SlotsInAddressOrderReusedAndAllReleasedWithTheLast) {
  cSlabArena arena(sizeof(cWide), alignof(cWide));
  // 200 bytes at a 64-byte alignment: 3 x 64 = 192 is too small, so 4 x 64 = 256.
  EXPECT_EQ(arena.SlotBytes(), 256u);  // rounded up to the alignment
  const size_t perChunk = plat::kLargePageBytes / 256;
  std::vector<void*> slots;
  for (size_t i = 0; i < perChunk + 3; ++i) slots.push_back(arena.Take());
  EXPECT_EQ(arena.Chunks(), 2u);
  EXPECT_EQ(arena.Live(), perChunk + 3);
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(slots[i]) % 64, 0u) << i;
    // The first slot of each chunk is skipped, since a new chunk need not follow the previous one
    // in memory.
    if (i % perChunk != 0) {
      EXPECT_EQ(static_cast<unsigned char*>(slots[i]), static_cast<unsigned char*>(slots[i - 1]) + 256) << i;
    }
  }
  // Slots are usable whole.
  for (void* s : slots) static_cast<cWide*>(s)->bytes[199] = 1;
  // The slot freed last is the next one taken.
  arena.Give(slots[5]);
  EXPECT_EQ(arena.Take(), slots[5]);
  for (void* s : slots) arena.Give(s);
  EXPECT_EQ(arena.Live(), 0u);
  EXPECT_EQ(arena.Chunks(), 0u);
  // And it starts over.
  void* again = arena.Take();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(arena.Chunks(), 1u);
  arena.Give(again);
}

TEST(SlabArena, ListNodesComeFromTheArenaInTheOrderMade) {
  std::list<cWide, cSlabAllocator<cWide>> list;
  for (int i = 0; i < 10; ++i) list.push_back(cWide{});
  std::vector<const cWide*> at;
  for (const cWide& w : list) at.push_back(&w);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]);
  // A node given back is the next one taken.
  list.erase(std::next(list.begin(), 4));
  list.push_front(cWide{});
  // The node freed by the erase is the one push_front reuses.
  EXPECT_EQ(&list.front(), at[4]);
}

}  // namespace
