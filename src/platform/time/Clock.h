#pragma once
// The process's clocks. Only the framework's time manager and seeding code read
// them; engine and game code receive time as the frame step.

#include <cstdint>

namespace Platform {

/// Microseconds of a monotonic clock (never goes back; its origin is arbitrary).
int64_t monotonicMicroseconds();
/// Microseconds since 1970-01-01 UTC of the wall clock (may jump when the system time is set).
int64_t wallClockMicroseconds();

}  // namespace Platform
