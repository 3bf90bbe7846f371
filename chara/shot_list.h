#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "chara/shot.h"

// Whether cShotList::Walk follows the list's order instead of memory's: the plain
// reference that tests and benchmarks hold the game's walk against. Set it only
// between play steps.
void SetShotWalkInListOrder(bool on);
bool ShotWalkInListOrder();

// The stage's shots in flight, in the order they were made. Each shot is built
// in place in a block of storage and keeps its address until it ends (targets
// and force lists point at it). Ended shots leave their places free for the next
// ones, so that making or ending a shot allocates nothing once the blocks are
// there. The blocks come from large-page chunks (cSlabArena), and a checked
// build reports any touch of an ended shot's place. The passes whose result does
// not depend on the order walk the shots as they lie in memory.
class cShotList {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  template <bool Const>
  class cIterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = cShot;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const cShot*, cShot*>;
    using reference = std::conditional_t<Const, const cShot&, cShot&>;

    cIterator() = default;
    cIterator(const cShotList* list, uint32_t place) : m_pList(list), m_nPlace(place) {}
    operator cIterator<true>() const { return {m_pList, m_nPlace}; }

    reference operator*() const { return *m_pList->At(m_nPlace); }
    pointer operator->() const { return m_pList->At(m_nPlace); }
    cIterator& operator++() {
      m_nPlace = m_pList->m_Next[m_nPlace];
      return *this;
    }
    cIterator operator++(int) {
      cIterator before = *this;
      ++*this;
      return before;
    }
    cIterator& operator--() {
      m_nPlace = m_nPlace == kNone ? m_pList->m_nLast : m_pList->m_Prev[m_nPlace];
      return *this;
    }
    cIterator operator--(int) {
      cIterator before = *this;
      --*this;
      return before;
    }
    bool operator==(const cIterator& o) const { return m_nPlace == o.m_nPlace && m_pList == o.m_pList; }
    uint32_t Place() const { return m_nPlace; }

   private:
    const cShotList* m_pList = nullptr;
    uint32_t m_nPlace = kNone;
  };
  using iterator = cIterator<false>;
  using const_iterator = cIterator<true>;

  cShotList() = default;
  ~cShotList() { clear(); }
  cShotList(const cShotList&) = delete;
  cShotList& operator=(const cShotList&) = delete;

  // A new shot, default-built at the end of the order.
  cShot& emplace_back();
  // Ends a shot of this list: destroyed, its place free. Returns the next one.
  iterator erase(iterator position);
  // Ends `shot` when it is one of this list's; anything else is left alone.
  void erase(cShot& shot);
  template <class Pred>
  void remove_if(Pred pred) {
    for (auto it = begin(); it != end();) it = pred(*it) ? erase(it) : std::next(it);
  }
  // Ends every shot and gives the storage back.
  void clear();

  size_t size() const { return m_nCount; }
  bool empty() const { return m_nCount == 0; }
  cShot& front() { return *At(m_nFirst); }
  cShot& back() { return *At(m_nLast); }
  const cShot& front() const { return *At(m_nFirst); }
  const cShot& back() const { return *At(m_nLast); }
  // The shot living at a place (cShot::m_nListPlace), or null.
  cShot* Find(uint32_t place) const { return Holds(place) ? At(place) : nullptr; }
  iterator begin() { return {this, m_nFirst}; }
  iterator end() { return {this, kNone}; }
  const_iterator begin() const { return {this, m_nFirst}; }
  const_iterator end() const { return {this, kNone}; }

  // Calls f(shot) for every shot made since the last call (a shot perhaps twice;
  // every shot when so many were made that walking them all costs no more), then
  // starts afresh. Under the plain reference (SetShotWalkInListOrder) it walks
  // every shot in list order.
  template <class F>
  void WalkMadeSinceLast(F&& f) {
    if (m_bAllMade || ShotWalkInListOrder()) {
      for (auto it = begin(); it != end(); ++it) f(*it);
    } else {
      for (const uint32_t place : m_Made)
        if (Holds(place)) f(*At(place));
    }
    m_Made.clear();
    m_bAllMade = false;
  }

  // Calls f(shot) for every shot, for a pass whose result does not depend on the
  // order: as the shots lie in memory, or in list order under the plain
  // reference (SetShotWalkInListOrder). f may end the shot it is given and no
  // other; shots made meanwhile may be missed.
  template <class F>
  void Walk(F&& f) {
    Walk(std::forward<F>(f), [](const cShot&) {});
  }
  // Walk, with ahead(shot) called a few shots before f(shot) (in memory order
  // only), so that a pass can ask for what f will read of the shot elsewhere
  // while f works on the ones before.
  template <class F, class A>
  void Walk(F&& f, A&& ahead) {
    if (ShotWalkInListOrder()) {
      for (auto it = begin(); it != end();) f(*it++);
      return;
    }
    constexpr size_t kAhead = 4;
    cShot* waiting[kAhead] = {};
    size_t n = 0;
    for (size_t b = 0; b < m_Blocks.size(); ++b) {
      for (uint64_t left = m_Used[b]; left != 0; left &= left - 1, ++n) {
        const uint32_t place = static_cast<uint32_t>(b * kBlock) + static_cast<uint32_t>(std::countr_zero(left));
        cShot* next = At(place);
        PrefetchFlight(place + kPrefetchDistance);
        ahead(*next);
        if (n >= kAhead) f(*waiting[n % kAhead]);
        waiting[n % kAhead] = next;
      }
    }
    for (size_t i = n > kAhead ? n - kAhead : 0; i < n; ++i) f(*waiting[i % kAhead]);
  }

 private:
  static constexpr uint32_t kBlock = 64;
  // How many places ahead the walk asks for a shot's lines of flight: on a stage
  // whose shots do not fit the processor's cache they come from memory, in a
  // pattern (two lines, two skipped) that its own prefetcher does not follow.
  static constexpr uint32_t kPrefetchDistance = 8;

  // Asks for the lines a step of flight reads of the shot at a place, if one
  // lives there: the first two (place, speeds, tiles) and those of its hit box
  // and flight.
  void PrefetchFlight(uint32_t place) const {
    if (!Holds(place)) return;
    const cShot* s = At(place);
    const char* base = reinterpret_cast<const char*>(s);
    __builtin_prefetch(base);
    __builtin_prefetch(base + 64);
    __builtin_prefetch(&s->m_HitBox);
    __builtin_prefetch(&s->m_dFlightX);
  }

  struct cBlock {
    alignas(cShot) unsigned char bytes[kBlock][sizeof(cShot)];
  };

  cShot* At(uint32_t place) const {
    return reinterpret_cast<cShot*>(m_Blocks[place / kBlock]->bytes[place % kBlock]);
  }
  bool Holds(uint32_t place) const {
    return place / kBlock < m_Used.size() && (m_Used[place / kBlock] >> (place % kBlock) & 1) != 0;
  }
  size_t RoomyBlockFrom(size_t from) const;
  uint32_t TakePlace();
  void FreePlace(uint32_t place);

  std::vector<cBlock*> m_Blocks;
  std::vector<uint64_t> m_Used;     // a bit per place: a shot lives there
  std::vector<uint64_t> m_Roomy;    // a bit per block: it has a free place
  std::vector<uint32_t> m_Next, m_Prev;  // the order the shots were made in
  uint32_t m_nFirst = kNone, m_nLast = kNone;
  size_t m_nCount = 0;
  uint32_t m_nCursor = 0;  // the place after the last one taken
  // The places of the shots made since WalkMadeSinceLast, unless m_bAllMade.
  std::vector<uint32_t> m_Made;
  bool m_bAllMade = false;
};
