#pragma once
#include <cstddef>
#include <cstdint>

// The pixel memory of a surface.
//
// A start-up makes some forty megabytes of pictures at once. Memory fresh from
// the system costs most at its first touch, page by page (far more than the
// writing itself, on a virtual machine above all), so large stores are cut from
// regions the system may back with huge pages: one fault for two megabytes
// instead of one for four kilobytes. Small stores come from the heap.
//
// Every store starts as zeros (a surface's first content may be read before it is
// written, and frames must not depend on what memory held before). Memory never
// handed out is zero already: it is not cleared again, so a picture that is
// written over at once costs no clearing pass.
namespace plat {

class cPixelStore {
 public:
  cPixelStore() = default;
  explicit cPixelStore(size_t bytes);
  ~cPixelStore();
  cPixelStore(cPixelStore&& other) noexcept { Swap(other); }
  cPixelStore& operator=(cPixelStore&& other) noexcept {
    Swap(other);
    return *this;
  }
  cPixelStore(const cPixelStore&) = delete;
  cPixelStore& operator=(const cPixelStore&) = delete;

  uint8_t* data() { return m_bytes; }
  const uint8_t* data() const { return m_bytes; }
  size_t size() const { return m_size; }
  void Swap(cPixelStore& other) noexcept;

 private:
  uint8_t* m_bytes = nullptr;
  size_t m_size = 0;
  void* m_region = nullptr;  // the large region it was cut from; null: the heap
};

// Tests: the regions in use (each holds one or more large stores).
int PixelRegionCount();

}  // namespace plat
