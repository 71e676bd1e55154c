/*
 * Routes raw allocations and frees through one shared hook pointer, looked up on each call, with
 * malloc and free as the fallback.
 */
#include "framework/MemoryMgr.h"

#include <cstdlib>

namespace Vesk {

namespace {
MemoryHook* s_hook = nullptr;
}  // namespace

void setMemoryHook(MemoryHook* hook) { s_hook = hook; }

MemoryHook* getMemoryHook() { return s_hook; }

void* allocateMemory(size_t size, const char*, int, const char*) {
  if (s_hook) return s_hook->allocate(size);
  return std::malloc(size);
}

void freeMemory(void* block) {
  if (s_hook) {
    s_hook->free(block);
    return;
  }
  std::free(block);
}

void* OperatorNew(size_t size) { return allocateMemory(size, "", 0, ""); }

void* OperatorNewArray(size_t size) { return allocateMemory(size, "", 0, ""); }

void OperatorDelete(void* block) noexcept {
  // Null stops here, so the hook never sees it from this path; freeMemory itself would pass it on.
  if (block) freeMemory(block);
}

void OperatorDeleteArray(void* block) noexcept {
  if (block) freeMemory(block);
}

}  // namespace Vesk
