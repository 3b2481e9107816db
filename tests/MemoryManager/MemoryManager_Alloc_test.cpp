/*
 * Follows requests through the allocator: small sizes and exactly 16384 bytes go to pools of fixed
 * cells, the rest to heap blocks with a header in front. Free has to tell from the block alone
 * whether it is a cell, a heap block or memory of the process heap. The switch for the pools is
 * global, so each test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
struct SizeClassCase {
  size_t size;
  uint32_t cell;  // element size of the serving pool; 0 for a heap block
};
// The test library finds this by its name and prints the size, where it would otherwise dump the
// struct's bytes.
void PrintTo(const SizeClassCase& c, std::ostream* os) { *os << c.size << " bytes"; }

// Most sizes stand in pairs at a boundary: 8 fits the 8-byte pool and 9 needs the next. Above 512
// the heap takes over, except at exactly 16384, so 16383 and 16385 are both heap blocks.
const SizeClassCase kSizeClasses[] = {
    {1, 8},       {8, 8},       {9, 16},     {16, 16},     {17, 32},    {32, 32},    {33, 64},
    {64, 64},     {65, 128},    {100, 128},  {128, 128},   {129, 256},  {256, 256},  {257, 512},
    {512, 512},   {513, 0},     {1000, 0},   {16383, 0},   {16384, 16384}, {16385, 0}, {100000, 0},
};

class SizeClassTest : public PoolsOn, public ::testing::WithParamInterface<SizeClassCase> {};

TEST_P(SizeClassTest, ServedByTheRightPoolOrTheHeap) {
  const SizeClassCase& c = GetParam();
  auto* block = static_cast<unsigned char*>(MemoryManager_Alloc(c.size, __FILE__, __LINE__, true));
  ASSERT_NE(block, nullptr);
  // Reading the block also shows that all the bytes asked for were cleared, whichever source
  // served it.
  for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(block[i], 0) << i;
  CBucketBase* pool = MemoryManager_FindPool(block);
  if (c.cell != 0) {
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetSize(), c.cell);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.cell, 0u) << "cells are aligned to their size";
    EXPECT_FALSE(MemoryManager_IsTracked(block));
  } else {
    EXPECT_EQ(pool, nullptr);
    EXPECT_TRUE(MemoryManager_IsTracked(block));
    // A heap block's header lies in the 32 bytes before it: the size is 28 bytes back and the two
    // guard words follow at 24 and 20.
    EXPECT_EQ(WordBefore(block, 32), 0u);
    EXPECT_EQ(WordBefore(block, 28), c.size);
    EXPECT_EQ(WordBefore(block, 24), MM_GUARD_0);
    EXPECT_EQ(WordBefore(block, 20), MM_GUARD_1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  }
  MemoryManager_Free(block);
}

// Test names must differ and may hold only letters and digits here, so no size may stand in the
// table twice.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeClassTest, ::testing::ValuesIn(kSizeClasses),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

TEST(MemoryManagerAlloc, ZeroSizeGivesNullAndNullFreeIsIgnored) {
  // A size of zero yields null even when cleared memory is asked for, so callers cannot take null
  // as a sign of failure alone.
  EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, true), nullptr);
  EXPECT_EQ(MemoryManager_AllocAligned(0, 64, __FILE__, __LINE__, true), nullptr);
  MemoryManager_Free(nullptr);
  EXPECT_FALSE(MemoryManager_IsTracked(nullptr));
}

TEST_F(PoolsOn, WithoutZeroACellKeepsWhatItsLastUserLeft) {
  auto* cell = static_cast<unsigned char*>(MemoryManager_Alloc(200, __FILE__, __LINE__, false));
  // Writes all 256 bytes of the cell that serves a 200-byte request, so the bytes past the request
  // can be checked too.
  std::memset(cell, 0xAB, 256);
  MemoryManager_Free(cell);
  auto* again = static_cast<unsigned char*>(MemoryManager_Alloc(200, __FILE__, __LINE__, false));
  ASSERT_EQ(again, cell) << "the cell just given back is handed out first";
  // Looks well inside the cell, because giving it back writes the free list's link over its first
  // word.
  EXPECT_EQ(again[100], 0xAB);
  MemoryManager_Free(again);

  again = static_cast<unsigned char*>(MemoryManager_Alloc(200, __FILE__, __LINE__, true));
  ASSERT_EQ(again, cell);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(again[i], 0) << i;
  EXPECT_EQ(again[200], 0xAB) << "only the requested bytes are cleared";
  MemoryManager_Free(again);
}

// Once a pool's free list is empty its cells come from its newest chunk,
// the highest first, each one once, until a chunk runs out and the pool
// takes the next: a cell given back goes out again before any new one,
// and cleared cells read zero however the chunk came.
TEST_F(PoolsOn, APoolsNewCellsComeFromTheTopOfItsNewestChunkEachOnce) {
  void* first = MemoryManager_Alloc(48, __FILE__, __LINE__, false);
  // The pool that serves 48 bytes has 64-byte cells. The cast reaches the free list, which the
  // test must empty before new cells appear.
  auto* pool = static_cast<CBucketCells*>(MemoryManager_FindPool(first));
  ASSERT_NE(pool, nullptr);
  pool->TakeRemote();  // what earlier tests' threads gave back
  // Both lists are made before they take cells of the pool's size class.
  std::vector<void*> held;
  held.reserve(size_t(pool->FreeCountNow()) + 20000);
  held.push_back(first);
  while (pool->m_freeList) held.push_back(MemoryManager_Alloc(48, __FILE__, __LINE__, false));
  // Past a chunk's worth of cells, so that at least one new chunk is made.
  const int32_t cells = CBucket<64, 524288, 1>::kCellsPerChunk + 10;
  std::vector<uintptr_t> fresh;
  fresh.reserve(size_t(cells));
  // Every second request asks for cleared bytes, so both ways of taking a new cell are mixed
  // within one chunk.
  for (int32_t i = 0; i < cells; ++i) {
    auto* cell = static_cast<unsigned char*>(MemoryManager_Alloc(48, __FILE__, __LINE__, i % 2 == 0));
    ASSERT_EQ(MemoryManager_FindPool(cell), pool);
    if (i % 2 == 0) {
      for (int b = 0; b < 48; ++b) ASSERT_EQ(cell[b], 0) << i;
    }
    std::memset(cell, 0xCD, 64);
    held.push_back(cell);
    fresh.push_back(reinterpret_cast<uintptr_t>(cell));
  }
  int32_t downward = 0;
  // Two requests in a row should give neighbours, the later one 64 bytes lower.
  for (size_t i = 1; i < fresh.size(); ++i) downward += fresh[i] + 64 == fresh[i - 1] ? 1 : 0;
  // 8201 cells make 8200 steps, and 8198 must go down. The two spared are the most chunk ends the
  // run can cross: that of a nearly used up chunk and that of the full one after it.
  EXPECT_GE(downward, cells - 3) << "one step down each time, but where a chunk ran out";
  std::vector<uintptr_t> sorted = fresh;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, equal addresses would stand side by side.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no cell handed out twice";
  void* back = held.back();
  held.pop_back();
  MemoryManager_Free(back);
  EXPECT_EQ(MemoryManager_Alloc(48, __FILE__, __LINE__, false), back);
  // Puts the cell back in the list, so the loop below frees it once like the others.
  held.push_back(back);
  for (void* cell : held) MemoryManager_Free(cell);
}

TEST(MemoryManagerAlloc, BlocksMadeWhilePoolsAreOffAreFreedAfterwards) {
  bool wasOn = MemoryManager_PoolsEnabled();
  MemoryManager_EnablePools(false);
  // Both sizes would normally come from pools; with the pools off they are heap blocks.
  void* early[] = {MemoryManager_Alloc(8, __FILE__, __LINE__, true),
                   MemoryManager_Alloc(16384, __FILE__, __LINE__, true)};
  for (void* block : early) EXPECT_TRUE(MemoryManager_IsTracked(block));

  MemoryManager_EnablePools(true);
  void* cell = MemoryManager_Alloc(8, __FILE__, __LINE__, true);
  EXPECT_FALSE(MemoryManager_IsTracked(cell));
  // The pools are on again here, so Free must go by the block itself and not by the current
  // setting.
  for (void* block : early) MemoryManager_Free(block);
  MemoryManager_Free(cell);
  MemoryManager_EnablePools(wasOn);
}

TEST(MemoryManagerAlloc, InitSwitchesPoolsOnExceptInSanitizerBuilds) {
  bool wasOn = MemoryManager_PoolsEnabled();
  // Turned off first, so that pools found on afterwards were switched on by Init.
  MemoryManager_EnablePools(false);
  MemoryManager_Init();
#ifdef QZ_SANITIZER_BUILD
  EXPECT_FALSE(MemoryManager_PoolsEnabled());
#else
  EXPECT_TRUE(MemoryManager_PoolsEnabled());
#endif
  MemoryManager_EnablePools(wasOn);
}

TEST_F(PoolsOn, ForeignBlocksGoToTheProcessHeapAsTheyAre) {
  void* foreign = std::malloc(100);
  std::memset(foreign, 0, 100);
  // This block came from malloc directly, so it has none of the allocator's headers and must not
  // be taken for one of its own.
  EXPECT_FALSE(MemoryManager_IsTracked(foreign));
  MemoryManager_Free(foreign);  // the leak and double-free checkers watch this
}
}  // namespace
