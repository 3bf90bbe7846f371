#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "chara/shot.h"

// The shots of one force in the order they joined it. A shot leaves in constant
// time: its place is emptied, and the places are closed up only where no pass
// walks the group (Compact). A pass walks the places by number, so that it passes
// over a place emptied meanwhile and meets a shot added meanwhile (a flow that
// fires from a hit) at the end.
class cShotGroup {
 public:
  // The shots in order, emptied places left out.
  class cIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = cShot*;
    using difference_type = std::ptrdiff_t;
    using pointer = cShot* const*;
    using reference = cShot* const&;

    cIterator() = default;
    cIterator(const cShotGroup* group, size_t place) : m_pGroup(group), m_nPlace(place) { Skip(); }
    reference operator*() const { return m_pGroup->m_Places[m_nPlace]; }
    cIterator& operator++() {
      ++m_nPlace;
      Skip();
      return *this;
    }
    cIterator operator++(int) {
      cIterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const cIterator& o) const { return m_nPlace == o.m_nPlace; }

   private:
    void Skip() {
      while (m_nPlace < m_pGroup->m_Places.size() && !m_pGroup->m_Places[m_nPlace]) ++m_nPlace;
    }
    const cShotGroup* m_pGroup = nullptr;
    size_t m_nPlace = 0;
  };

  // A shot's hit box edges (inclusive) as last recorded at its place.
  struct cBox {
    double dLeft, dTop, dRight, dBottom;
  };

  // Joins at the end, its hit box recorded as it stands.
  void push_back(cShot* shot);
  // Takes the shot out of the group; nothing when it is not in it.
  void remove(cShot* shot);
  void clear();
  size_t size() const { return m_nCount; }
  bool empty() const { return m_nCount == 0; }
  cIterator begin() const { return {this, 0}; }
  cIterator end() const { return {this, m_Places.size()}; }

  // The places by number, emptied ones (null) included.
  size_t Places() const { return m_Places.size(); }
  cShot* At(size_t place) const { return m_Places[place]; }
  // The hit box recorded at a place (by push_back or RecordBox). A pass that reads
  // the boxes here instead of the shots must know that none moved since.
  const cBox& BoxAt(size_t place) const { return m_Boxes[place]; }
  // Records the shot's hit box as it stands now, at its place in this group.
  void RecordBox(const cShot& shot) {
    const size_t place = static_cast<size_t>(shot.m_nGroupPlace);
    if (shot.m_nGroupPlace < 0 || place >= m_Places.size() || m_Places[place] != &shot) return;
    const cHitBox& b = shot.m_HitBox;
    m_Boxes[place] = {b.dLeft, b.dTop, b.dRight, b.dBottom};
  }
  // Asks the processor for a place's entries ahead of RecordBox, which reads and
  // writes them at a place far from the last one.
  void PrefetchPlace(int32_t place) const {
    if (place < 0 || static_cast<size_t>(place) >= m_Places.size()) return;
    __builtin_prefetch(&m_Places[static_cast<size_t>(place)]);
    __builtin_prefetch(&m_Boxes[static_cast<size_t>(place)], 1);
  }
  // Closes up the emptied places once they are as many as the shots. Only where
  // no pass walks the group: the shots' places change.
  void CompactIfSparse();

 private:
  std::vector<cShot*> m_Places;
  std::vector<cBox> m_Boxes;  // beside m_Places, place for place
  size_t m_nCount = 0;
};
