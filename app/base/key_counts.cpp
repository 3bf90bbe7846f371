#include "app/base/key_counts.h"

#include <bit>

namespace {

constexpr size_t kFirstSlots = 8;

}  // namespace

// Identities and cells come in runs: a multiplicative hash spreads a run over the
// whole table, taking the top bits of the product.
size_t cKeyCounts::Home(uint32_t key) const {
  const int bits = std::countr_zero(m_Slots.size());
  return static_cast<size_t>((uint64_t{key} * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

void cKeyCounts::Grow() {
  std::vector<uint32_t> old;
  old.swap(m_Slots);
  m_Slots.assign(old.empty() ? kFirstSlots : old.size() * 2, kEmpty);
  const size_t mask = m_Slots.size() - 1;
  for (const uint32_t key : old) {
    if (key == kEmpty) continue;
    size_t i = Home(key);
    while (m_Slots[i] != kEmpty) i = (i + 1) & mask;
    m_Slots[i] = key;
  }
}

void cKeyCounts::Add(int32_t key) {
  const uint32_t k = static_cast<uint32_t>(key);
  // The slots come with the first key, whichever it is: a list asks Slots()
  // whether it keeps an index.
  if ((size_t{m_nSize} + 1) * 4 > m_Slots.size() * 3) Grow();
  if (k == kEmpty) {
    ++m_nEmptyKeys;
    return;
  }
  const size_t mask = m_Slots.size() - 1;
  size_t i = Home(k);
  while (m_Slots[i] != kEmpty) i = (i + 1) & mask;
  m_Slots[i] = k;
  ++m_nSize;
}

bool cKeyCounts::Contains(int32_t key) const {
  const uint32_t k = static_cast<uint32_t>(key);
  if (k == kEmpty) return m_nEmptyKeys > 0;
  if (m_nSize == 0) return false;
  const size_t mask = m_Slots.size() - 1;
  for (size_t i = Home(k); m_Slots[i] != kEmpty; i = (i + 1) & mask)
    if (m_Slots[i] == k) return true;
  return false;
}

bool cKeyCounts::RemoveOne(int32_t key) {
  const uint32_t k = static_cast<uint32_t>(key);
  if (k == kEmpty) {
    if (m_nEmptyKeys == 0) return false;
    --m_nEmptyKeys;
    return true;
  }
  if (m_nSize == 0) return false;
  const size_t mask = m_Slots.size() - 1;
  size_t hole = Home(k);
  while (m_Slots[hole] != k) {
    if (m_Slots[hole] == kEmpty) return false;
    hole = (hole + 1) & mask;
  }
  // The keys after the hole move back into it unless their home lies between the
  // hole and where they stand (cyclically): each stays reachable from its home.
  for (size_t j = (hole + 1) & mask; m_Slots[j] != kEmpty; j = (j + 1) & mask) {
    const size_t home = Home(m_Slots[j]);
    const bool between = hole <= j ? hole < home && home <= j : hole < home || home <= j;
    if (between) continue;
    m_Slots[hole] = m_Slots[j];
    hole = j;
  }
  m_Slots[hole] = kEmpty;
  --m_nSize;
  return true;
}

void cKeyCounts::Clear() {
  std::vector<uint32_t>().swap(m_Slots);
  m_nSize = 0;
  m_nEmptyKeys = 0;
}
