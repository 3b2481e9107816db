/*
 * Drives one small pool, of 64-byte cells in chunks of 4096 bytes, directly and without the
 * allocator around it. Cells leave the free list through Alloc and return to its front through
 * Free, while the used and free counts move in step. A pool starts without chunks, and Alloc adds
 * one when no cell is free, so most tests never call AddChunk. The chunk sizes of the larger pools
 * are checked at compile time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MemoryManager/MemoryManagerTestSupport.h"

// Cells per chunk of every pool the runner has.
static_assert(CBucket<8, 131072, 1>::kCellsPerChunk == 16383);
// Each count is the chunk size divided by the cell size, less one: 262144 / 16 is 16384, which
// leaves 16383 cells.
static_assert(CBucket<16, 262144, 1>::kCellsPerChunk == 16383);
static_assert(CBucket<32, 262144, 1>::kCellsPerChunk == 8191);
static_assert(CBucket<64, 524288, 1>::kCellsPerChunk == 8191);
static_assert(CBucket<128, 524288, 1>::kCellsPerChunk == 4095);
static_assert(CBucket<256, 1048576, 1>::kCellsPerChunk == 4095);
static_assert(CBucket<512, 2097152, 1>::kCellsPerChunk == 4095);
static_assert(CBucket<16384, 262144, 1>::kCellsPerChunk == 15);
static_assert(CBucket<16, 1048576, 0>::kCellsPerChunk == 65535);
static_assert(CBucket<32768, 1048576, 0>::kCellsPerChunk == 31);
// A chunk takes more memory than the size named in the type, here 32 bytes more, 1048608 in all.
static_assert(CBucket<16, 1048576, 0>::kChunkSize == 1048576 + 16 + 16);

namespace {
using SmallPool = CBucket<64, 4096, 0>;

class BucketTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseChunks(m_pool); }
  SmallPool m_pool;
};

TEST_F(BucketTest, NewChunkIsFilledLinkedAndHandsOutAlignedCellsFromTheTop) {
  ASSERT_TRUE(m_pool.AddChunk());
  auto* chunk = static_cast<unsigned char*>(m_pool.m_chunks);
  EXPECT_EQ(Bucket_NextOf(chunk), nullptr);
  void* owner;
  // The chunk's first word links to the next chunk and its second names the owner; copying the
  // bytes avoids reading raw memory through a pointer of another type.
  std::memcpy(&owner, chunk + sizeof(void*), sizeof owner);
  EXPECT_EQ(owner, nullptr) << "directly driven pools leave the owner word zero";
  EXPECT_FALSE(MemoryManager_IsTracked(chunk + 16)) << "chunk bytes are not blocks of their own";
  // 4096 / 64 is 64, less one cell.
  EXPECT_EQ(m_pool.m_freeCount, 63);

  unsigned char* first = SmallPool::FirstCell(chunk);
  // The cells start past the two header words and at least 64 bytes more, at an address rounded to
  // the cell size.
  EXPECT_GE(first, chunk + 16 + 64);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
  // The 63 cells are numbered 0 to 62, so the last one starts 3968 bytes above the first and must
  // still end inside the chunk.
  unsigned char* highest = first + 62 * 64;
  EXPECT_LE(highest + 64, chunk + SmallPool::kChunkSize);

  std::vector<void*> taken;
  for (int i = 0; i < 5; ++i) taken.push_back(m_pool.Alloc(64, false));
  EXPECT_EQ(taken[0], highest);
  EXPECT_EQ(taken[4], highest - 4 * 64) << "the fifth request is the fifth-highest cell";
  EXPECT_EQ(m_pool.m_usedCount, 5);
  EXPECT_EQ(m_pool.m_freeCount, 58);

  // Past the link word, a fresh cell still holds the chunk's fill.
  auto* cell = static_cast<unsigned char*>(taken[1]);
  // Starts after the first word, because a free cell keeps its link to the next free one there.
  for (int i = sizeof(void*); i < 64; ++i) ASSERT_EQ(cell[i], 0x78) << i;
}

TEST_F(BucketTest, EmptyFreeListGrowsByAChunkAndZeroClearsTheRequestedBytes) {
  // Uses up the first chunk exactly, so the next request has to add one.
  for (int i = 0; i < 63; ++i) ASSERT_NE(m_pool.Alloc(64, false), nullptr);
  EXPECT_EQ(m_pool.m_freeList, nullptr);
  void* firstChunk = m_pool.m_chunks;

  // Asks for 20 bytes of a 64-byte cell: bytes 0 to 19 are cleared, and byte 20 still shows the
  // chunk's fill.
  auto* cell = static_cast<unsigned char*>(m_pool.Alloc(20, true));
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(m_pool.m_chunks, firstChunk);
  EXPECT_EQ(Bucket_NextOf(m_pool.m_chunks), firstChunk);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(cell[i], 0) << i;
  EXPECT_EQ(cell[20], 0x78);
  EXPECT_EQ(m_pool.m_usedCount, 64);
}

TEST_F(BucketTest, FreeTakesOwnCellsOnlyAndPushesThemFirst) {
  void* a = m_pool.Alloc(64, false);
  void* b = m_pool.Alloc(64, false);
  // Aligned like a real cell, so its alignment cannot give it away; Free must see that it lies in
  // none of the pool's chunks and leave both counts alone.
  alignas(64) unsigned char foreign[64] = {};
  EXPECT_FALSE(m_pool.Free(foreign));
  EXPECT_EQ(m_pool.m_usedCount, 2);
  EXPECT_EQ(m_pool.m_freeCount, 61);

  EXPECT_TRUE(m_pool.Free(a));
  EXPECT_TRUE(m_pool.Free(b));
  EXPECT_EQ(m_pool.m_usedCount, 0);
  EXPECT_EQ(m_pool.m_freeCount, 63);
  // The list is last in, first out: b was given back after a, so b goes out first.
  EXPECT_EQ(m_pool.Alloc(64, false), b);
  m_pool.CheckFreeList();
}

TEST_F(BucketTest, ResetForgetsChunksCellsAndCounts) {
  m_pool.Alloc(64, false);
  // Reset drops the chunk pointers without freeing anything. The copy still knows the chunk, so it
  // can be released at the end, while TearDown finds the pool empty.
  SmallPool copy = m_pool;
  m_pool.Reset();
  EXPECT_EQ(m_pool.m_chunks, nullptr);
  EXPECT_EQ(m_pool.m_freeList, nullptr);
  EXPECT_EQ(m_pool.m_usedCount, 0);
  EXPECT_EQ(m_pool.m_freeCount, 0);
  EXPECT_EQ(m_pool.GetSize(), 64u);
  ReleaseChunks(copy);
}

TEST_F(BucketTest, CorruptFreeListStopsTheProcess) {
  // In this style the child process runs the test again from its start, instead of going on from a
  // fork in a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The broken list exists only in the child process, so the parent's pool stays empty for
  // TearDown. The stray cell is put at the front of the list, though it belongs to no chunk.
  EXPECT_DEATH(
      {
        m_pool.AddChunk();
        alignas(64) static unsigned char stray[64];
        Bucket_SetNext(stray, m_pool.m_freeList);
        m_pool.m_freeList = stray;
        m_pool.CheckFreeList();
      },
      "");
}
}  // namespace
