#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/base/key_counts.h"

// The key an indexed list files an element under: an int is its own key, an
// (identity, value) pair its identity.
inline int32_t IndexKeyOf(int32_t v) { return v; }
inline int32_t IndexKeyOf(const std::pair<int32_t, int32_t>& e) { return e.first; }

// A list in the order its elements came, with an index of their keys beside it
// once it holds kIndexFrom of them, for the lists that play asks "is this one in
// it?" for every pair of objects it meets: a shot's characters already hit, a
// character's attackers it is kept from. Asking costs the same however long the
// list grows, so that a step stays quadratic in its objects; a short list is
// searched as it stands, and holds no index. The order, the count and the walk
// are the list's own.
template <class T>
class cIndexedList {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;
  static constexpr size_t kIndexFrom = 16;

  void push_back(const T& v) {
    m_Items.push_back(v);
    if (Indexed()) {
      m_Index.Add(IndexKeyOf(v));
    } else if (m_Items.size() >= kIndexFrom) {
      for (const T& e : m_Items) m_Index.Add(IndexKeyOf(e));
    }
  }
  template <class... Args>
  void emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
  }
  // Whether an element with this key is held.
  bool Contains(int32_t key) const {
    if (Indexed()) return m_Index.Contains(key);
    for (const T& e : m_Items)
      if (IndexKeyOf(e) == key) return true;
    return false;
  }
  // Keeps the elements for which keep(element) is true, in their order; keep may
  // change anything of an element but its key.
  template <class Keep>
  void KeepIf(Keep keep) {
    const bool indexed = Indexed();
    size_t kept = 0;
    for (size_t i = 0; i < m_Items.size(); ++i) {
      if (keep(m_Items[i])) {
        if (kept != i) m_Items[kept] = std::move(m_Items[i]);
        ++kept;
      } else if (indexed) {
        m_Index.RemoveOne(IndexKeyOf(m_Items[i]));
      }
    }
    m_Items.resize(kept);
    if (kept == 0) m_Index.Clear();
  }
  void clear() {
    m_Items.clear();
    m_Index.Clear();
  }

  int Count() const { return static_cast<int>(m_Items.size()); }
  size_t size() const { return m_Items.size(); }
  bool empty() const { return m_Items.empty(); }
  const T& operator[](size_t i) const { return m_Items[i]; }
  const_iterator begin() const { return m_Items.begin(); }
  const_iterator end() const { return m_Items.end(); }
  // The index's slots: none while the list is searched as it stands.
  size_t IndexSlots() const { return m_Index.Slots(); }

 private:
  bool Indexed() const { return m_Index.Slots() != 0; }

  std::vector<T> m_Items;
  cKeyCounts m_Index;
};
