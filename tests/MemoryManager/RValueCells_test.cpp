#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
TEST(RValueCells, CellsAreAlignedAndRecycledCellsComeFirst) {
  std::vector<void*> cells;
  for (int i = 0; i < 3; ++i) {
    void* cell = RValueCell_Alloc();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 16, 0u);
    EXPECT_TRUE(g_RValueCellPool.Owns(cell));
    cells.push_back(cell);
  }
  int64_t before = RValueCells_GetFreeBytes();
  for (void* cell : cells) RValueCell_Recycle(cell, nullptr);
  EXPECT_EQ(RValueCells_GetFreeBytes(), before + 3 * 16);

  int32_t poolFree = g_RValueCellPool.m_freeCount;
  std::vector<void*> again;
  for (int i = 0; i < 3; ++i) again.push_back(RValueCell_Alloc());
  EXPECT_EQ(g_RValueCellPool.m_freeCount, poolFree) << "the free list was not touched";
  EXPECT_TRUE(std::is_permutation(again.begin(), again.end(), cells.begin()));
  EXPECT_EQ(RValueCells_GetFreeBytes(), before);
  for (void* cell : again) RValueCell_Recycle(cell, nullptr);
}

TEST(RValueCells, CellsFreedOnAWorkerWaitForTheSplice) {
  std::vector<void*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(RValueCell_Alloc());
  int64_t before = RValueCells_GetFreeBytes();

  RValueCellDeferral deferral;
  std::thread worker([&] {
    for (void* cell : cells) RValueCell_Recycle(cell, &deferral);
  });
  worker.join();
  EXPECT_EQ(deferral.count, 5);
  EXPECT_EQ(RValueCells_GetFreeBytes(), before) << "deferred cells are not free yet";

  RValueCell_SpliceDeferred(&deferral);
  EXPECT_EQ(deferral.head, nullptr);
  EXPECT_EQ(deferral.tail, nullptr);
  EXPECT_EQ(deferral.count, 0);
  EXPECT_EQ(RValueCells_GetFreeBytes(), before + 5 * 16);
  RValueCell_SpliceDeferred(&deferral);  // an empty record changes nothing
  EXPECT_EQ(RValueCells_GetFreeBytes(), before + 5 * 16);

  std::vector<void*> again;
  for (int i = 0; i < 5; ++i) again.push_back(RValueCell_Alloc());
  EXPECT_TRUE(std::is_permutation(again.begin(), again.end(), cells.begin()));
  for (void* cell : again) RValueCell_Recycle(cell, nullptr);
}

TEST(RValueCells, SpliceGoesInFrontOfCellsAlreadyRecycled) {
  void* older = RValueCell_Alloc();
  void* deferred = RValueCell_Alloc();
  RValueCell_Recycle(older, nullptr);
  RValueCellDeferral deferral;
  RValueCell_Recycle(deferred, &deferral);
  RValueCell_SpliceDeferred(&deferral);
  void* first = RValueCell_Alloc();
  void* second = RValueCell_Alloc();
  EXPECT_EQ(first, deferred);
  EXPECT_EQ(second, older);
  RValueCell_Recycle(first, nullptr);
  RValueCell_Recycle(second, nullptr);
}
}  // namespace
