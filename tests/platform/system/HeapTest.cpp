// The heap keeps its freed top for reuse: megabytes freed at the top of the heap
// stay in the process instead of going back to the system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/system/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>

TEST(HeapTest, freedTopOfTheHeapIsKept) {
  Platform::keepFreedHeapForReuse();
  // Blocks under glibc's smallest mapping threshold (128 KiB) come from the heap
  // itself; freed from the last, they join its top.
  constexpr size_t kBlock = 32 * 1024;
  constexpr size_t kBlocks = 64;
  std::vector<void*> blocks;
  blocks.reserve(kBlocks);
  for (size_t k = 0; k < kBlocks; ++k) blocks.push_back(std::malloc(kBlock));
  for (size_t k = kBlocks; k-- > 0;) std::free(blocks[k]);
  // The default setting gives everything past 128 KiB back at the last free. A block may be
  // served from a hole an earlier test left lower in the heap and so not join the top: half
  // of them kept is still eight times what the default keeps.
  EXPECT_GE(mallinfo2().keepcost, kBlock * kBlocks / 2);
}
#endif
