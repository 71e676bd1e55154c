/*
 * Scans arrays linearly from the front; with count 0 data is never read, so it may be null. The
 * not-found value equals EngineArray's kNotFound.
 */
#include "engine/core/EngineArray.h"

namespace ORV {

std::uint32_t indexOfU32(std::uint32_t key, const std::uint32_t* data, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (data[i] == key) return i;
  }
  return 0xFFFFFFFFu;
}

std::uint32_t indexOfPointer(const void* pointer, const void* const* data, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (data[i] == pointer) return i;
  }
  return 0xFFFFFFFFu;
}

}  // namespace ORV
