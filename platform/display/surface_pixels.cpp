#include "platform/display/surface_pixels.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/sanitizers.h"

namespace plat {
namespace {

// Under the address checker each store is an allocation of its own, so that overruns are caught.
constexpr bool kHeapOnly = kAddressSanitizer;

constexpr size_t kHugePage = size_t{2} << 20;
// A region holds a few full-screen pictures; a larger store gets one of its own.
constexpr size_t kRegionBytes = size_t{8} << 20;
// Smaller stores are not worth a region's room.
constexpr size_t kLargeStore = size_t{256} << 10;
constexpr size_t kAlign = 64;

size_t RoundUp(size_t v, size_t to) { return (v + to - 1) / to * to; }

// Stores are cut one after the other; a region whose stores are all gone is given
// back, or, when it is the one being cut, cut again from its start.
struct Region {
  uint8_t* base = nullptr;
  size_t size = 0;
  size_t used = 0;     // cut so far
  size_t touched = 0;  // ever handed out: beyond it the memory is still the system's zeros
  int live = 0;
};

struct Regions {
  std::mutex mutex;
  std::vector<Region*> all;
  Region* current = nullptr;  // the one stores are cut from
};

Regions& R() {
  static auto* r = new Regions;  // surfaces held by globals may outlive static destruction
  return *r;
}

Region* MapRegion(size_t bytes) {
  const size_t size = RoundUp(std::max(bytes, kRegionBytes), kHugePage);
  // Mapped a huge page larger, then trimmed to start on a huge-page boundary.
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = RoundUp(reinterpret_cast<uintptr_t>(raw), kHugePage);
  const size_t head = start - reinterpret_cast<uintptr_t>(raw);
  if (head > 0) munmap(raw, head);
  if (kHugePage - head > 0) munmap(reinterpret_cast<void*>(start + size), kHugePage - head);
  madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);  // a hint: refused, plain pages serve
  auto* r = new Region;
  r->base = reinterpret_cast<uint8_t*>(start);
  r->size = size;
  return r;
}

// Regions' mutex held.
void DropRegion(Regions& rs, Region* r) {
  munmap(r->base, r->size);
  rs.all.erase(std::find(rs.all.begin(), rs.all.end(), r));
  if (rs.current == r) rs.current = nullptr;
  delete r;
}

}  // namespace

cPixelStore::cPixelStore(size_t bytes) {
  if (bytes == 0) return;
  m_size = bytes;
  if (kHeapOnly || bytes < kLargeStore) {
    // calloc takes fresh memory as the zeros it already is.
    m_bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!m_bytes) throw std::bad_alloc();
    return;
  }
  const size_t cut = RoundUp(bytes, kAlign);
  size_t offset = 0, touched = 0;
  Region* region = nullptr;
  {
    Regions& rs = R();
    std::lock_guard<std::mutex> lock(rs.mutex);
    region = rs.current;
    if (!region || region->size - region->used < cut) {
      region = MapRegion(cut);
      if (!region) throw std::bad_alloc();
      rs.all.push_back(region);
      // A region left behind with no store in it is given back at once.
      if (rs.current && rs.current->live == 0) DropRegion(rs, rs.current);
      rs.current = region;
    }
    offset = region->used;
    touched = region->touched;
    region->used += cut;
    region->touched = std::max(region->touched, region->used);
    ++region->live;
  }
  m_bytes = region->base + offset;
  m_region = region;
  if (offset < touched) std::memset(m_bytes, 0, std::min(bytes, touched - offset));
}

cPixelStore::~cPixelStore() {
  if (!m_bytes) return;
  if (!m_region) {
    std::free(m_bytes);
    return;
  }
  Regions& rs = R();
  std::lock_guard<std::mutex> lock(rs.mutex);
  Region* region = static_cast<Region*>(m_region);
  if (--region->live > 0) return;
  if (region == rs.current)
    region->used = 0;  // cut again from the start; its memory stays (and is cleared as it is handed out)
  else
    DropRegion(rs, region);
}

void cPixelStore::Swap(cPixelStore& other) noexcept {
  std::swap(m_bytes, other.m_bytes);
  std::swap(m_size, other.m_size);
  std::swap(m_region, other.m_region);
}

int PixelRegionCount() {
  Regions& rs = R();
  std::lock_guard<std::mutex> lock(rs.mutex);
  return static_cast<int>(rs.all.size());
}

}  // namespace plat
