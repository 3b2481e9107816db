/*
 * Checks the allocator's byte counts: what lies free in the pools, what heap blocks hold now, and
 * the most they held since the last reset. Other code in the process holds memory too, so the
 * tests compare with a count taken first and not with fixed totals. The usage report is read
 * through a callback and a captured console.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
TEST_F(PoolsOn, PoolFreeBytesFollowCellsAndChunks) {
  // Make sure the 512-byte pool has a chunk with free cells.
  MemoryManager_Free(MemoryManager_Alloc(300, __FILE__, __LINE__, false));
  int64_t before = MemoryManager_GetPoolFreeBytes();
  void* cell = MemoryManager_Alloc(300, __FILE__, __LINE__, false);
  int64_t taken = MemoryManager_GetPoolFreeBytes();
  MemoryManager_Free(cell);
  int64_t back = MemoryManager_GetPoolFreeBytes();
  // The whole cell leaves the free bytes, not just the 300 that were asked for.
  EXPECT_EQ(taken, before - 512);
  EXPECT_EQ(back, before);

  int32_t stackFree = g_VMStackPool.m_freeCount;
  // Adds a chunk to the runner's own stack pool, where it stays after the test: 31 cells of 32768
  // bytes, 1015808 more free bytes.
  ASSERT_TRUE(g_VMStackPool.AddChunk());
  EXPECT_EQ(g_VMStackPool.m_freeCount, stackFree + 31);
  EXPECT_EQ(MemoryManager_GetPoolFreeBytes(), before + 31 * 32768) << "the stack pool counts too";
}

// Heap blocks of every kind count while they live; the peak keeps the most
// held at once, a growth by copying included, until the next reset.
TEST(MemoryManagerAccounting, HeldBytesAndTheirPeakFollowHeapBlocks) {
  const int64_t mib = int64_t(1) << 20;
  // A reset brings the peak down to what is held now, so earlier tests cannot have raised it.
  MemoryManager_ResetPeak();
  const int64_t base = MemoryManager_HeldBytes();
  EXPECT_EQ(MemoryManager_PeakHeldBytes(), base);
  void* a = MemoryManager_Alloc(size_t(mib), __FILE__, __LINE__, false);
  void* b = MemoryManager_AllocAligned(size_t(2 * mib), 4096, __FILE__, __LINE__, true);
  // At least, not exactly: an aligned block may hold extra bytes to reach its alignment. Once it
  // is freed, the count is exact again.
  EXPECT_GE(MemoryManager_HeldBytes(), base + 3 * mib);
  MemoryManager_Free(b);
  EXPECT_EQ(MemoryManager_HeldBytes(), base + mib);
  EXPECT_GE(MemoryManager_PeakHeldBytes(), base + 3 * mib);

  MemoryManager_ResetPeak();
  EXPECT_EQ(MemoryManager_PeakHeldBytes(), base + mib);
  a = MemoryManager_Realloc(a, size_t(2 * mib), __FILE__, __LINE__);
  EXPECT_EQ(MemoryManager_HeldBytes(), base + 2 * mib);
  // The copy needs both blocks for a moment: 1 MiB of the old and 2 MiB of the new make 3 above
  // the base, though 2 remain.
  EXPECT_EQ(MemoryManager_PeakHeldBytes(), base + 3 * mib) << "a growth holds the old block and the new one";
  MemoryManager_Free(a);
  EXPECT_EQ(MemoryManager_HeldBytes(), base);
}

struct Reported {
  int calls = 0;
  std::string key;
  int64_t value = 0;
};

// The user pointer comes back as it was passed in, which lets a plain function fill the test's own
// record.
void Record(void* user, const char* key, int64_t value) {
  auto* r = static_cast<Reported*>(user);
  ++r->calls;
  r->key = key;
  r->value = value;
}

TEST(MemoryManagerAccounting, ReportUsagePassesTotalAndPrintsIt) {
  Reported reported;
  CapturedConsole console;
  MemoryManager_ReportUsage(Record, &reported);
  ASSERT_EQ(reported.calls, 1);
  EXPECT_EQ(reported.key, "totalUsed");
  EXPECT_GT(reported.value, 0);
  char expected[128];
  // The total is printed in decimal and then in hex with at least eight digits: 4096 would read
  // 4096(0x00001000).
  std::snprintf(expected, sizeof expected, "Total memory used = %" PRId64 "(0x%08" PRIx64 ") bytes\n",
                reported.value, static_cast<uint64_t>(reported.value));
  EXPECT_EQ(console.m_text, expected);

  // The callback may be null; the report then only prints.
  MemoryManager_ReportUsage(nullptr, nullptr);
  EXPECT_EQ(console.m_text.rfind("Total memory used = ", 0), 0u);
}
}  // namespace
