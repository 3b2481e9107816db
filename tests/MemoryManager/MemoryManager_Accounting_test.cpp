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
  EXPECT_EQ(taken, before - 512);
  EXPECT_EQ(back, before);

  int32_t stackFree = g_VMStackPool.m_freeCount;
  ASSERT_TRUE(g_VMStackPool.AddChunk());
  EXPECT_EQ(g_VMStackPool.m_freeCount, stackFree + 31);
  EXPECT_EQ(MemoryManager_GetPoolFreeBytes(), before + 31 * 32768) << "the stack pool counts too";
}

struct Reported {
  int calls = 0;
  std::string key;
  int64_t value = 0;
};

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
  std::snprintf(expected, sizeof expected, "Total memory used = %" PRId64 "(0x%08" PRIx64 ") bytes\n",
                reported.value, static_cast<uint64_t>(reported.value));
  EXPECT_EQ(console.m_text, expected);

  MemoryManager_ReportUsage(nullptr, nullptr);
  EXPECT_EQ(console.m_text.rfind("Total memory used = ", 0), 0u);
}
}  // namespace
