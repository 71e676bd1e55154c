#pragma once
// The calling thread's CPU time, for benchmarks whose own counters must not
// count the time the machine spends elsewhere (other programs, the software
// rasterizer's threads): Google Benchmark's own time column is CPU time too.

#include <ctime>

namespace BenchSupport {

/// Seconds of CPU the calling thread has used.
inline double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace BenchSupport
