/*
 * Checks that the allocation entry points hand out usable blocks while no hook is set and go
 * through the hook once one is installed. The hook stays set until replaced, so the test that
 * installs its local one puts null back before leaving.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/MemoryMgr.h"

namespace {

class CountingHook final : public Vesk::MemoryHook {
 public:
  void* allocate(size_t size) override {
    ++allocations;
    lastSize = size;
    return std::malloc(size);
  }
  void free(void* block) override {
    ++frees;
    std::free(block);
  }
  int allocations = 0;
  int frees = 0;
  size_t lastSize = 0;
};

}  // namespace

TEST(MemoryMgrTest, entryPointsUseTheSystemAllocatorWithoutHook) {
  ASSERT_EQ(Vesk::getMemoryHook(), nullptr);
  void* block = Vesk::OperatorNewArray(64);
  ASSERT_NE(block, nullptr);
  // Writing the last byte needs all 64 to be there.
  static_cast<char*>(block)[63] = 1;
  Vesk::OperatorDeleteArray(block);
  Vesk::OperatorDelete(nullptr);
}

TEST(MemoryMgrTest, installedHookReceivesAllocationsAndFrees) {
  CountingHook hook;
  Vesk::setMemoryHook(&hook);
  void* block = Vesk::allocateMemory(24, __FILE__, __LINE__, "");
  void* other = Vesk::OperatorNew(8);
  Vesk::freeMemory(block);
  Vesk::OperatorDelete(other);
  // A null block never reaches the hook.
  Vesk::OperatorDelete(nullptr);
  Vesk::OperatorDeleteArray(nullptr);
  Vesk::setMemoryHook(nullptr);
  EXPECT_EQ(hook.allocations, 2);
  // The second allocation asked for 8 bytes.
  EXPECT_EQ(hook.lastSize, 8u);
  EXPECT_EQ(hook.frees, 2);
}
