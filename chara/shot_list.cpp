#include "chara/shot_list.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "app/base/slab_arena.h"
#include "platform/large_pages.h"

namespace {
std::atomic<bool> gWalkInListOrder{false};
}  // namespace

void SetShotWalkInListOrder(bool on) { gWalkInListOrder.store(on); }
bool ShotWalkInListOrder() { return gWalkInListOrder.load(std::memory_order_relaxed); }

// The first block from `from` on with a free place, or the number of blocks.
size_t cShotList::RoomyBlockFrom(size_t from) const {
  for (size_t word = from / 64; word < m_Roomy.size(); ++word) {
    uint64_t bits = m_Roomy[word];
    if (word == from / 64) bits &= ~uint64_t{0} << (from % 64);
    if (bits != 0) return std::min(word * 64 + static_cast<size_t>(std::countr_zero(bits)), m_Blocks.size());
  }
  return m_Blocks.size();
}

uint32_t cShotList::TakePlace() {
  // The next free place after the last one taken, round the blocks: shots lie in
  // the order they were made but where the order wraps, so that walking a force
  // list reads memory mostly forwards. A new block only when every one is full.
  size_t b = m_nCursor / kBlock;
  uint64_t free = b < m_Used.size() ? ~m_Used[b] & (~uint64_t{0} << (m_nCursor % kBlock)) : 0;
  if (free == 0) {
    b = RoomyBlockFrom(b + 1);
    if (b == m_Blocks.size()) b = RoomyBlockFrom(0);
    free = b < m_Used.size() ? ~m_Used[b] : 0;
  }
  if (b == m_Blocks.size()) {
    cBlock* block = static_cast<cBlock*>(SlabArenaOf<cBlock>().Take());
    plat::MarkMemoryFree(block, sizeof(cBlock));
    m_Blocks.push_back(block);
    m_Used.push_back(0);
    if (m_Roomy.size() * 64 < m_Blocks.size()) m_Roomy.push_back(0);
    m_Roomy[b / 64] |= uint64_t{1} << (b % 64);
    m_Next.resize(m_Blocks.size() * kBlock, kNone);
    m_Prev.resize(m_Blocks.size() * kBlock, kNone);
    free = ~uint64_t{0};
  }
  const uint32_t i = static_cast<uint32_t>(std::countr_zero(free));
  m_Used[b] |= uint64_t{1} << i;
  if (m_Used[b] == ~uint64_t{0}) m_Roomy[b / 64] &= ~(uint64_t{1} << (b % 64));
  const uint32_t place = static_cast<uint32_t>(b * kBlock) + i;
  m_nCursor = place + 1;
  return place;
}

void cShotList::FreePlace(uint32_t place) {
  const size_t b = place / kBlock;
  m_Used[b] &= ~(uint64_t{1} << (place % kBlock));
  m_Roomy[b / 64] |= uint64_t{1} << (b % 64);
}

cShot& cShotList::emplace_back() {
  const uint32_t place = TakePlace();
  unsigned char* bytes = m_Blocks[place / kBlock]->bytes[place % kBlock];
  plat::MarkMemoryInUse(bytes, sizeof(cShot));
  cShot* s = new (bytes) cShot();
  s->m_nListPlace = place;
  if (!m_bAllMade) {
    // Places made and ended over and over would pile up: past this, every shot
    // counts as made.
    if (m_Made.size() >= 2 * m_nCount + 64) {
      m_Made.clear();
      m_bAllMade = true;
    } else {
      m_Made.push_back(place);
    }
  }
  m_Prev[place] = m_nLast;
  m_Next[place] = kNone;
  if (m_nLast == kNone) m_nFirst = place;
  else m_Next[m_nLast] = place;
  m_nLast = place;
  ++m_nCount;
  return *s;
}

cShotList::iterator cShotList::erase(iterator position) {
  const uint32_t place = position.Place();
  const uint32_t next = m_Next[place], prev = m_Prev[place];
  if (prev == kNone) m_nFirst = next;
  else m_Next[prev] = next;
  if (next == kNone) m_nLast = prev;
  else m_Prev[next] = prev;
  At(place)->~cShot();
  plat::MarkMemoryFree(At(place), sizeof(cShot));
  FreePlace(place);
  --m_nCount;
  return {this, next};
}

void cShotList::erase(cShot& shot) {
  const uint32_t place = shot.m_nListPlace;
  if (Holds(place) && At(place) == &shot) erase(iterator(this, place));
}

void cShotList::clear() {
  while (m_nFirst != kNone) erase(begin());
  for (cBlock* block : m_Blocks) SlabArenaOf<cBlock>().Give(block);
  m_Blocks.clear();
  m_Used.clear();
  m_Roomy.clear();
  m_Next.clear();
  m_Prev.clear();
  m_nCursor = 0;
  m_Made.clear();
  m_bAllMade = false;
}
