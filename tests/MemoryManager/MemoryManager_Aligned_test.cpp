/*
 * Checks blocks asked for at a stricter alignment than usual. The allocator asks for size +
 * alignment - 1 bytes and moves the address up to the next multiple. A heap block that moved has a
 * marker and a distance in front of it, which lead Free and Realloc back to the real block. A pool
 * cell needs neither.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
bool Aligned(const void* p, size_t alignment) { return reinterpret_cast<uintptr_t>(p) % alignment == 0; }

TEST_F(PoolsOn, HeapBlockThatMovedCarriesAMarkerBackToItsHeader) {
  // Held together so the heap hands out addresses at different offsets.
  std::vector<unsigned char*> blocks;
  // Counts the blocks whose address had to move. Without one of them the marker checks would never
  // run, hence the check after the loop.
  int moved = 0;
  for (int i = 0; i < 16; ++i) {
    auto* p = static_cast<unsigned char*>(MemoryManager_AllocAligned(1000, 128, __FILE__, __LINE__, true));
    ASSERT_TRUE(Aligned(p, 128));
    for (int j = 0; j < 1000; ++j) ASSERT_EQ(p[j], 0);
    EXPECT_TRUE(MemoryManager_IsTracked(p));
    EXPECT_EQ(MemoryManager_FindPool(p), nullptr);
    if (WordBefore(p, 8) == MM_ALIGN_MARKER) {
      ++moved;
      uint32_t distance = WordBefore(p, 4);
      // The top bit is a flag and the other 31 bits are the distance: 0x80000030 means the block
      // starts 48 bytes lower.
      ASSERT_TRUE(distance & 0x80000000u);
      const unsigned char* base = p - (distance & 0x7FFFFFFFu);
      EXPECT_LT(p - base, 128);
      // The header keeps the enlarged size, 1127 bytes, and not the 1000 the caller asked for.
      EXPECT_EQ(WordBefore(base, 28), 1000u + 127u);
      EXPECT_EQ(WordBefore(base, 24), MM_GUARD_0);
      EXPECT_NE(WordBefore(p, 24), MM_GUARD_0) << "a moved address never looks like a header";
    } else {
      EXPECT_EQ(WordBefore(p, 24), MM_GUARD_0) << "an address that did not move is the block itself";
    }
    blocks.push_back(p);
  }
  EXPECT_GT(moved, 0);
  for (unsigned char* p : blocks) MemoryManager_Free(p);  // whole raw blocks, or the checker objects
}

TEST_F(PoolsOn, SmallAlignedRequestComesFromAnAlignedPoolWithoutMarker) {
  void* p = MemoryManager_AllocAligned(64, 128, __FILE__, __LINE__, false);
  CBucketBase* pool = MemoryManager_FindPool(p);
  ASSERT_NE(pool, nullptr);
  // 191 bytes fall into the 256-byte pool, whose cells are aligned to 256 and so to 128 as well.
  EXPECT_EQ(pool->GetSize(), 256u) << "64 + 127 bytes are asked for";
  EXPECT_TRUE(Aligned(p, 256));
  EXPECT_FALSE(MemoryManager_IsTracked(p));
  int32_t used = pool->m_usedCount;
  MemoryManager_Free(p);
  EXPECT_EQ(pool->m_usedCount, used - 1);
}

TEST_F(PoolsOn, MarkedBlockCanBeReallocated) {
  // With the extra 4095 bytes this is too big for the small pools. The heap seldom hits a multiple
  // of 4096 by itself, so the address nearly always moves, and Realloc has to find the real block
  // before it copies.
  auto* p = static_cast<unsigned char*>(MemoryManager_AllocAligned(3000, 4096, __FILE__, __LINE__, false));
  std::memset(p, 0x5A, 3000);
  auto* q = static_cast<unsigned char*>(MemoryManager_Realloc(p, 5000, __FILE__, __LINE__));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(q[i], 0x5A) << i;
  MemoryManager_Free(q);
}
}  // namespace
