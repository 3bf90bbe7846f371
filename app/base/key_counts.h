#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A multiset of int keys by open addressing: the index kept beside a list whose
// members are asked after one at a time (cIndexedList), so that asking costs the
// same however long the list grows. A key held n times takes n slots; the slots
// are a power of two, at most three quarters full, and a key that leaves is
// closed over by the slots after it (no markers), so that a list that fills and
// empties step after step keeps its look-ups short. One key value marks an
// empty slot and is counted apart.
class cKeyCounts {
 public:
  void Add(int32_t key);
  // Takes one of the key away; false when it was not held.
  bool RemoveOne(int32_t key);
  bool Contains(int32_t key) const;
  // The keys held, each as often as it is held.
  size_t Size() const { return m_nSize; }
  // Holds nothing, and gives its slots back.
  void Clear();
  // The slots held: none until the first key comes.
  size_t Slots() const { return m_Slots.size(); }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  size_t Home(uint32_t key) const;
  void Grow();

  std::vector<uint32_t> m_Slots;
  uint32_t m_nSize = 0;
  uint32_t m_nEmptyKeys = 0;  // how often the key that kEmpty stands for is held
};
