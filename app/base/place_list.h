#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A list of objects, in the order they came, in which each object knows its own
// place (PlaceOf{}(object), -1 in none): an object is in one such list at a time
// (those aiming at a character are each aiming at one), so finding it and taking
// it out cost the same however long the list grows. Taking out leaves an empty
// place (nullptr) that a walk passes over; the places close up, in order, when
// more of them are empty than held.
template <class T, class PlaceOf>
class cPlaceList {
 public:
  using const_iterator = typename std::vector<T*>::const_iterator;

  bool Contains(const T* object) const {
    const int32_t place = PlaceOf{}(*object);
    return place >= 0 && static_cast<size_t>(place) < m_Places.size() && m_Places[static_cast<size_t>(place)] == object;
  }
  // Appended at the end unless already held.
  void push_back(T* object) {
    if (Contains(object)) return;
    PlaceOf{}(*object) = static_cast<int32_t>(m_Places.size());
    m_Places.push_back(object);
    ++m_nHeld;
  }
  // Takes the object out; false when it was not held.
  bool Remove(T* object) {
    if (!Contains(object)) return false;
    m_Places[static_cast<size_t>(PlaceOf{}(*object))] = nullptr;
    PlaceOf{}(*object) = -1;
    --m_nHeld;
    if (m_nHeld == 0) m_Places.clear();
    else if (m_Places.size() - m_nHeld > m_nHeld) CloseUp();
    return true;
  }
  // Every object out (each knows it is in none).
  void clear() {
    for (T* object : m_Places)
      if (object) PlaceOf{}(*object) = -1;
    m_Places.clear();
    m_nHeld = 0;
  }

  // The objects held.
  int Count() const { return static_cast<int>(m_nHeld); }
  bool empty() const { return m_nHeld == 0; }
  // The places, empty ones (nullptr) among them.
  const_iterator begin() const { return m_Places.begin(); }
  const_iterator end() const { return m_Places.end(); }
  T* operator[](size_t place) const { return m_Places[place]; }
  size_t Places() const { return m_Places.size(); }

 private:
  void CloseUp() {
    size_t kept = 0;
    for (T* object : m_Places) {
      if (!object) continue;
      PlaceOf{}(*object) = static_cast<int32_t>(kept);
      m_Places[kept++] = object;
    }
    m_Places.resize(kept);
  }

  std::vector<T*> m_Places;
  size_t m_nHeld = 0;
};
