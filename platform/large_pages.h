#pragma once
#include <cstddef>

// Storage for the objects a busy stage walks every logic step. Tens of
// megabytes of shots and characters in small pages overflow the processor's
// address translation cache, and every walk then pays a miss there per page;
// in large pages a whole chunk takes one entry.
namespace plat {

// The size of a large page, and of the chunks AllocLargePages hands out.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// `bytes` of memory (rounded up to whole large pages), aligned to a large page,
// which the kernel is asked to back with large pages where it can (else it is
// ordinary memory). Uninitialised; null when the memory is not there.
void* AllocLargePages(size_t bytes);
// Gives back what AllocLargePages returned (null: nothing).
void FreeLargePages(void* p);

// A checked build reports any read or write of memory marked free until it is
// marked in use again; elsewhere both do nothing. For storage that keeps the
// places of ended objects for the next ones.
void MarkMemoryFree(void* p, size_t bytes);
void MarkMemoryInUse(void* p, size_t bytes);

}  // namespace plat
