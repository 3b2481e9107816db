#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Pages of [start, start + bytes) in memory.
int ResidentPages(const unsigned char* start, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
  std::vector<unsigned char> in((end - first + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, in.data()) != 0) return -1;
  return static_cast<int>(std::count_if(in.begin(), in.end(), [](unsigned char v) { return (v & 1) != 0; }));
}

// The first cells of a new chunk, handed out after the pool ran dry: the
// process's exit status is 0 when the chunk's pages in memory are a few,
// not the megabyte. Runs in a process of its own, whose heap gives the
// pages of its free blocks back first, so that the chunk's pages start out
// untouched wherever the heap finds it.
int NewChunkTouch() {
  std::vector<void*> cells;
  cells.reserve(70000);
  while (RValueCells_GetFreeBytes() > 0) cells.push_back(RValueCell_Alloc());
  malloc_trim(0);
  for (int i = 0; i < 3; ++i) cells.push_back(RValueCell_Alloc());
  const auto* chunk = static_cast<const unsigned char*>(g_RValueCellPool.m_chunks);
  if (!g_RValueCellPool.Owns(cells.back())) return 2;
  if (RValueCells_GetFreeBytes() < 1000000) return 3;  // the rest of the chunk counts as free
  const int resident = ResidentPages(chunk, decltype(g_RValueCellPool)::kChunkSize);
  return resident >= 1 && resident <= 4 ? 0 : 1;
}

// A new chunk of cells is written only as its cells are handed out, so a
// program that uses a few cells keeps a few of its pages, not the megabyte.
TEST(RValueCells, ANewChunkIsTouchedOnlyWhereItsCellsWereHandedOut) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(NewChunkTouch());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: most of the new chunk's pages in memory";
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
