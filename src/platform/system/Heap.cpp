#include "platform/system/Heap.h"

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void keepFreedHeapForReuse() {
#if defined(__GLIBC__)
  // The default (128 KiB, growing with the largest mapped block freed) gives the
  // heap top back after most frames; it then faults in again in the next one.
  constexpr int kKeptBytes = 64 * 1024 * 1024;
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

}  // namespace Platform
