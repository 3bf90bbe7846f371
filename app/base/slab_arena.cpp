/*
 * Hands out fixed-size slots from large-page chunks: Take pops the free list and adds a chunk when
 * it is empty, and Give pushes slots back until the last live one returns, when every chunk is
 * freed.
 */
#include "app/base/slab_arena.h"

#include <algorithm>

#include "platform/large_pages.h"

namespace {

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// The slot size rounds up to the alignment, for example 20 bytes at alignment 8 gives 24; a chunk
// always holds at least one slot.
cSlabArena::cSlabArena(size_t slotBytes, size_t alignment)
    : m_nSlotBytes(RoundUp(std::max<size_t>(slotBytes, 1), std::max<size_t>(alignment, 1))),
      m_nSlotsPerChunk(std::max<size_t>(plat::kLargePageBytes / m_nSlotBytes, 1)) {}

cSlabArena::~cSlabArena() {
  for (void* chunk : m_Chunks) plat::FreeLargePages(chunk);
}

void cSlabArena::AddChunk() {
  const size_t bytes = m_nSlotsPerChunk * m_nSlotBytes;
  auto* chunk = static_cast<unsigned char*>(plat::AllocLargePages(bytes));
  if (!chunk) throw std::bad_alloc();
  m_Chunks.push_back(chunk);
  // Taken from the back: the chunk's first slot first.
  m_Free.reserve(m_Free.size() + m_nSlotsPerChunk);
  for (size_t i = m_nSlotsPerChunk; i-- > 0;) m_Free.push_back(chunk + i * m_nSlotBytes);
  // The whole chunk is marked free here, and Take marks each slot in use as it hands it out.
  plat::MarkMemoryFree(chunk, bytes);
}

void* cSlabArena::Take() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Free.empty()) AddChunk();
  void* slot = m_Free.back();
  m_Free.pop_back();
  ++m_nLive;
  plat::MarkMemoryInUse(slot, m_nSlotBytes);
  return slot;
}

void cSlabArena::Give(void* slot) {
  if (!slot) return;
  std::lock_guard<std::mutex> lock(m_Mutex);
  plat::MarkMemoryFree(slot, m_nSlotBytes);
  if (--m_nLive > 0) {
    m_Free.push_back(slot);
    return;
  }
  for (void* chunk : m_Chunks) {
    // Each chunk is marked in use again before it goes back to the large-page allocator.
    plat::MarkMemoryInUse(chunk, m_nSlotsPerChunk * m_nSlotBytes);
    plat::FreeLargePages(chunk);
  }
  m_Chunks.clear();
  m_Free.clear();
  m_Free.shrink_to_fit();
}

size_t cSlabArena::Live() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nLive;
}

size_t cSlabArena::Chunks() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Chunks.size();
}
