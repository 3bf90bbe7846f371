#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// Slots of one size carved from large-page chunks (platform/large_pages.h), for
// objects that a play step walks by the thousand: shots and stage characters.
// Slots are handed out in address order from a fresh chunk, so objects made one
// after another lie one after another; a freed slot is the next one taken. When
// the last slot is given back every chunk is released, so that nothing of one
// stage's play is kept into the next. Thread-safe (a lock per take and give:
// both are rare next to the work done on the objects).
class cSlabArena {
 public:
  cSlabArena(size_t slotBytes, size_t alignment);
  ~cSlabArena();
  cSlabArena(const cSlabArena&) = delete;
  cSlabArena& operator=(const cSlabArena&) = delete;

  // An uninitialised slot; throws std::bad_alloc when the memory is not there.
  void* Take();
  // Gives back a slot that Take returned.
  void Give(void* slot);
  size_t SlotBytes() const { return m_nSlotBytes; }
  // The slots taken and not given back.
  size_t Live() const;
  // The chunks held now.
  size_t Chunks() const;

 private:
  void AddChunk();

  const size_t m_nSlotBytes;
  const size_t m_nSlotsPerChunk;
  mutable std::mutex m_Mutex;
  std::vector<void*> m_Chunks;
  std::vector<void*> m_Free;  // the next slot to take last
  size_t m_nLive = 0;
};

// The arena of every object of type T (one per type, never destroyed, so that a
// static container may give its objects back at exit in any order).
template <class T>
cSlabArena& SlabArenaOf() {
  static cSlabArena* arena = new cSlabArena(sizeof(T), alignof(T));
  return *arena;
}

// A standard allocator that takes single objects from SlabArenaOf<T> (the nodes
// of a std::list) and anything larger from the heap.
template <class T>
struct cSlabAllocator {
  using value_type = T;
  cSlabAllocator() = default;
  template <class U>
  cSlabAllocator(const cSlabAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n == 1) return static_cast<T*>(SlabArenaOf<T>().Take());
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (n == 1) SlabArenaOf<T>().Give(p);
    else std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const cSlabAllocator<U>&) const {
    return true;
  }
};
