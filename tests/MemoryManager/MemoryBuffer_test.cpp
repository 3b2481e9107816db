/*
 * Runs MemoryBuffer_Grow over a table of sizes and checks that the new capacity is 3/2 of the old
 * one or of used + n, whichever is more, and that the used bytes survive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Platform/MemoryManager/MemoryBuffer.h"

namespace {
struct GrowCase {
  int64_t capacity;
  int64_t used;
  int64_t n;
  int64_t expected;
};

// Halves are dropped: 3/2 of 1 gives 1, which still holds the one byte asked for.
const GrowCase kGrowths[] = {
    {0, 0, 100, 150},     // empty: 3/2 of n
    {1000, 900, 10, 1500},  // 3/2 of the old capacity
    {1000, 900, 600, 2250}, // 3/2 of used + n is more
    {0, 0, 1, 1},
};

TEST(MemoryBuffer, GrowsByHalfAgainAndKeepsTheUsedBytes) {
  for (const GrowCase& c : kGrowths) {
    MemoryBuffer buffer;
    if (c.capacity > 0) {
      // Comes from malloc to match the std::free below, which releases the buffer Grow leaves
      // behind.
      buffer.data = static_cast<unsigned char*>(std::malloc(c.capacity));
      buffer.capacity = c.capacity;
      buffer.used = c.used;
      for (int64_t i = 0; i < c.used; ++i) buffer.data[i] = static_cast<unsigned char>(i);
    }
    ASSERT_TRUE(MemoryBuffer_Grow(&buffer, c.n));
    EXPECT_EQ(buffer.capacity, c.expected) << c.capacity << " " << c.used << " " << c.n;
    EXPECT_EQ(buffer.used, c.used);
    for (int64_t i = 0; i < c.used; ++i) ASSERT_EQ(buffer.data[i], static_cast<unsigned char>(i));
    std::free(buffer.data);
  }
}
}  // namespace
