/*
 * Reads device settings from the environment over the defaults, and asks the system for its free
 * memory.
 */
#include "platform/system/DeviceInfo.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/Log.h"

namespace Platform {

DeviceInfo readDeviceInfo() {
  DeviceInfo info;
  const char* model = std::getenv("TAVRIN_DEVICE_MODEL");
  if (model && *model) info.model = model;
  const char* tier = std::getenv("TAVRIN_DEVICE_TIER");
  if (tier && *tier) {
    char* end = nullptr;
    long value = std::strtol(tier, &end, 10);
    // The whole text must be a number: "3" is taken, while "3x" leaves end at the x and is
    // ignored, as is "5".
    if (end && *end == '\0' && value >= 1 && value <= 4) {
      info.tierOverride = static_cast<int>(value);
    } else {
      logLine("DEVICE", "ignoring TAVRIN_DEVICE_TIER=%s (expected 1 to 4)", tier);
    }
  }
  return info;
}

uint64_t freeMemoryBytes() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageSize < 0) return 0;
  // Widened before multiplying, so the product cannot overflow a 32-bit long.
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

}  // namespace Platform
