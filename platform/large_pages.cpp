#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace plat {

void* AllocLargePages(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - kLargePageBytes) return nullptr;
  bytes = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
  // From the heap, so that the leak and address checkers see it as any other
  // allocation; the advice comes before the first touch, while no page is there.
  void* p = std::aligned_alloc(kLargePageBytes, bytes);
  if (p) madvise(p, bytes, MADV_HUGEPAGE);
  return p;
}

void FreeLargePages(void* p) { std::free(p); }

void MarkMemoryFree(void* p, size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }

void MarkMemoryInUse(void* p, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }

}  // namespace plat
