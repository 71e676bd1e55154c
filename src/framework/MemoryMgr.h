#pragma once
// Process-wide allocation entry points. Every subsystem that allocates raw
// blocks (the engine's containers, the framework's buffers) goes through
// allocateMemory / freeMemory. By default they are the system malloc and free;
// a MemoryHook can be installed to take them over (tracking, pools).
//
// The global operator new and delete are left alone, so the sanitizers and the
// system allocator keep seeing every C++ allocation.

#include <cstddef>

namespace Vesk {

/// An installable allocator. Install it before the first allocation and keep it
/// until the last block is freed: a block is freed by whoever is installed then.
class MemoryHook {
 public:
  virtual ~MemoryHook() = default;
  virtual void* allocate(size_t size) = 0;
  virtual void free(void* block) = 0;
};

/// Installs (or, with null, removes) the process-wide hook.
void setMemoryHook(MemoryHook* hook);
MemoryHook* getMemoryHook();

/// The hook's allocate when one is installed, else malloc. The source file, line
/// and tag describe the caller; the hook receives only the size.
void* allocateMemory(size_t size, const char* sourceFile, int line, const char* tag);
/// The hook's free when one is installed, else free.
void freeMemory(void* block);

/// allocateMemory(size, "", 0, "").
void* OperatorNew(size_t size);
void* OperatorNewArray(size_t size);
/// Null: nothing; else freeMemory. Never throws.
void OperatorDelete(void* block) noexcept;
void OperatorDeleteArray(void* block) noexcept;

}  // namespace Vesk

/// Allocates through the entry points, recording the calling file and line.
#define VESK_ALLOC(size) ::Vesk::allocateMemory((size), __FILE__, __LINE__, "")
