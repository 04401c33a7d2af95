#include "platform/os/heap.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tolve::os {

bool keepFreedMemory() {
#if defined(__GLIBC__)
  // A block below 32 MiB comes from the heap, not from a mapping of its own
  // that its free unmaps (the allocator's own threshold starts at 128 KiB and
  // rises only as blocks are freed); the heap's top goes back to the system
  // once 64 MiB of it are free, not at 128 KiB.
  constexpr int kMapAbove = 32 << 20;
  constexpr int kTrimAbove = 64 << 20;
  const bool mapped = mallopt(M_MMAP_THRESHOLD, kMapAbove) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, kTrimAbove) == 1;
  return mapped && trimmed;
#else
  return true;
#endif
}

}  // namespace tolve::os
