#pragma once
// How the process heap gives memory back to the system.
//
// Supports: glibc's malloc (the freed top of the heap is kept up to a bound
// instead of being returned at once). Elsewhere it does nothing.

namespace Platform {

/// Keeps up to 64 MiB of freed heap top for reuse instead of returning it to
/// the system at every free. A frame's transient allocations (the software GL
/// driver's per-frame buffers among them) then reuse the same pages each frame
/// instead of faulting fresh ones in. Call once at start-up.
void keepFreedHeapForReuse();

}  // namespace Platform
