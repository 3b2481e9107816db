// Resizing keeps the contents wherever the block goes: within its pool
// class, from a cell to the heap, a heap block grown (a large one in place
// by the C library) or cut down, and a request the heap cannot serve.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
struct ResizeCase {
  const char* name;
  size_t from;
  size_t to;
  bool heapBoth;  // a heap block before and after: the held bytes follow it
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

const ResizeCase kResizes[] = {
    {"CellWithinItsClass", 10, 16, false},
    {"CellToHeap", 100, 5000, false},
    {"HeapGrows", 1000, 3000, true},
    {"HeapShrinks", 5000, 1000, true},
    {"LargeHeapGrows", 8u << 20, 40u << 20, true},
    {"HeapToCell", 1000, 40, false},
};

class ResizeTest : public PoolsOn, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, KeepsTheContentsAndTheBlockStaysOurs) {
  const ResizeCase& c = GetParam();
  auto* block = static_cast<unsigned char*>(MemoryManager_Alloc(c.from, __FILE__, __LINE__, false));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < c.from; ++i) block[i] = static_cast<unsigned char>(i * 13 + 5);
  const int64_t held = MemoryManager_HeldBytes();
  auto* resized = static_cast<unsigned char*>(MemoryManager_Resize(block, c.to, __FILE__, __LINE__));
  ASSERT_NE(resized, nullptr);
  if (c.heapBoth) {
    EXPECT_EQ(MemoryManager_HeldBytes() - held, int64_t(c.to) - int64_t(c.from));
  }
  EXPECT_GE(MemoryManager_BlockSize(resized), int64_t(c.to));
  const size_t kept = c.from < c.to ? c.from : c.to;
  for (size_t i = 0; i < kept; ++i) ASSERT_EQ(resized[i], static_cast<unsigned char>(i * 13 + 5)) << i;
  std::memset(resized, 1, c.to);  // every byte asked for is there to write
  MemoryManager_Free(resized);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeTest, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsOn, ResizeOfNullAllocatesAndToZeroFrees) {
  void* block = MemoryManager_Resize(nullptr, 700, __FILE__, __LINE__);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(MemoryManager_BlockSize(block), 700);
  EXPECT_EQ(MemoryManager_Resize(block, 0, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(MemoryManager_BlockSize(nullptr), 0);
}

TEST_F(PoolsOn, FailedResizeKeepsTheOldBlock) {
  for (size_t from : {size_t(40), size_t(4000)}) {
    auto* block = static_cast<unsigned char*>(MemoryManager_Alloc(from, __FILE__, __LINE__, true));
    block[0] = 42;
    EXPECT_EQ(MemoryManager_Resize(block, size_t(1) << 33, __FILE__, __LINE__), nullptr) << from;
    EXPECT_EQ(block[0], 42) << from;
    MemoryManager_Free(block);
  }
}
}  // namespace
