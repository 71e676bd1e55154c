#pragma once
// The process's resident memory, for benchmarks whose goals cap it.

#include <cstdio>

namespace BenchSupport {

/// Kilobytes of the process's memory resident now (from /proc/self/statm, 4 KiB pages); 0
/// where it cannot be read.
inline long residentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * 4;
}

}  // namespace BenchSupport
