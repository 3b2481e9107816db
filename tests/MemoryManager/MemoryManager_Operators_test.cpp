// The global operators are the memory manager's in normal builds only.
#ifndef QZ_SANITIZER_BUILD

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
struct alignas(128) Wide {
  unsigned char bytes[1000];
};

TEST_F(PoolsOn, NewAndDeleteGoThroughTheMemoryManager) {
  auto big = std::make_unique<unsigned char[]>(3000);
  EXPECT_TRUE(MemoryManager_IsTracked(big.get()));

  auto* small = new int(7);
  CBucketBase* pool = MemoryManager_FindPool(small);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetSize(), 8u);
  delete small;

  auto* zeroed = new unsigned char[40];  // the operator clears what it hands out
  for (int i = 0; i < 40; ++i) EXPECT_EQ(zeroed[i], 0);
  delete[] zeroed;
}

TEST_F(PoolsOn, EmptyRequestsStillGetDistinctBlocks) {
  void* a = ::operator new(0);
  void* b = ::operator new(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  ::operator delete(a);
  ::operator delete(b);
}

TEST_F(PoolsOn, OverAlignedNewUsesAlignedBlocks) {
  auto* wide = new Wide();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
  EXPECT_TRUE(MemoryManager_IsTracked(wide));
  delete wide;

  void* raw = ::operator new(64, std::align_val_t(256), std::nothrow);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 256, 0u);
  ::operator delete(raw, std::align_val_t(256));
}

TEST(MemoryManagerOperators, FailureThrowsOrGivesNull) {
  MemoryFailureHandler old = MemoryManager_SetFailureHandler(nullptr);
  EXPECT_THROW((void)::operator new(size_t(1) << 40), std::bad_alloc);
  EXPECT_THROW((void)::operator new(size_t(1) << 40, std::align_val_t(64)), std::bad_alloc);
  EXPECT_EQ(::operator new(size_t(1) << 40, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](size_t(1) << 40, std::align_val_t(64), std::nothrow), nullptr);
  MemoryManager_SetFailureHandler(old);
}
}  // namespace

#endif  // QZ_SANITIZER_BUILD
