#include <gtest/gtest.h>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
// Made by a static initialiser, before main and before anything switched the
// pools on: the allocator and its lock must already work, and the block is
// a heap block.
void* const g_madeBeforeMain = MemoryManager_Alloc(8, __FILE__, __LINE__, true);
bool g_freed = false;

TEST_F(PoolsOn, BlockFromAStaticInitialiserIsAHeapBlockFreedNormally) {
  // There is one such block per process: a repeated run has freed it.
  if (g_freed) GTEST_SKIP() << "the block was freed by an earlier repetition";
  ASSERT_NE(g_madeBeforeMain, nullptr);
  EXPECT_TRUE(MemoryManager_IsTracked(g_madeBeforeMain));
  EXPECT_EQ(MemoryManager_FindPool(g_madeBeforeMain), nullptr);
  MemoryManager_Free(g_madeBeforeMain);
  g_freed = true;
}
}  // namespace
