#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
struct ReallocCase {
  const char* name;
  size_t from;
  size_t capacity;  // of the old block: what is copied at most
  size_t to;
  bool sameBlock;
};
void PrintTo(const ReallocCase& c, std::ostream* os) { *os << c.name; }

// A pool cell's capacity is its class size, a heap block's its header size.
const ReallocCase kReallocs[] = {
    {"CellToItsClassSize", 10, 16, 16, true},
    {"CellWithinItsClass", 10, 16, 12, false},
    {"CellShrinks", 200, 256, 20, false},
    {"CellToHeap", 100, 128, 5000, false},
    {"HeapSameSize", 1000, 1000, 1000, true},
    {"HeapGrows", 1000, 1000, 3000, false},
    {"HeapShrinksToCell", 1000, 1000, 40, false},
    {"HeapToExactClass", 600, 600, 16384, false},
};

class ReallocTest : public PoolsOn, public ::testing::WithParamInterface<ReallocCase> {};

TEST_P(ReallocTest, KeepsTheSmallerOfCapacityAndNewSizeAndZeroesTheRest) {
  const ReallocCase& c = GetParam();
  auto* block = static_cast<unsigned char*>(MemoryManager_Alloc(c.from, __FILE__, __LINE__, true));
  for (size_t i = 0; i < c.from; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  auto* grown = static_cast<unsigned char*>(MemoryManager_Realloc(block, c.to, __FILE__, __LINE__));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown == block, c.sameBlock);
  size_t kept = c.from < c.to ? c.from : c.to;
  for (size_t i = 0; i < kept; ++i) ASSERT_EQ(grown[i], static_cast<unsigned char>(i * 7 + 1)) << i;
  if (!c.sameBlock) {
    for (size_t i = c.capacity; i < c.to; ++i) ASSERT_EQ(grown[i], 0) << i;
  }
  MemoryManager_Free(grown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReallocTest, ::testing::ValuesIn(kReallocs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsOn, ReallocOfNullAllocatesZeroedAndToZeroFrees) {
  auto* block = static_cast<unsigned char*>(MemoryManager_Realloc(nullptr, 700, __FILE__, __LINE__));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 700; ++i) ASSERT_EQ(block[i], 0);
  EXPECT_EQ(MemoryManager_Realloc(block, 0, __FILE__, __LINE__), nullptr);
}

TEST_F(PoolsOn, ReallocFieldStoresTheNewBlock) {
  void* field = MemoryManager_Alloc(10, __FILE__, __LINE__, true);
  void* old = field;
  MemoryManager_ReallocField(&field, 2000, __FILE__, __LINE__);
  EXPECT_NE(field, old);
  EXPECT_TRUE(MemoryManager_IsTracked(field));
  MemoryManager_ReallocField(&field, 0, __FILE__, __LINE__);
  EXPECT_EQ(field, nullptr);
}

TEST_F(PoolsOn, FailedReallocKeepsTheOldBlock) {
  auto* block = static_cast<unsigned char*>(MemoryManager_Alloc(40, __FILE__, __LINE__, true));
  block[0] = 42;
  EXPECT_EQ(MemoryManager_Realloc(block, size_t(1) << 33, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(block[0], 42);
  MemoryManager_Free(block);
}

TEST(MemoryManagerRealloc, ForeignBlockStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* foreign = static_cast<char*>(std::calloc(1, 64));
  EXPECT_DEATH(MemoryManager_Realloc(foreign + 32, 10, __FILE__, __LINE__),
               "Why are we reallocing a block that we didn't alloc\\?!");
  std::free(foreign);
}
}  // namespace
