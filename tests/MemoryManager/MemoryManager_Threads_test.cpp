#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
// Sizes across every pool and the heap.
const size_t kSizes[] = {3, 8, 12, 16, 30, 48, 64, 100, 128, 200, 256, 400, 512, 513, 2000, 16384, 20000};

struct Held {
  unsigned char* block;
  size_t size;
  unsigned char stamp;
};

// Each thread keeps a window of live blocks stamped with its own byte and
// checks them before giving them back; a cell handed to two threads at once
// shows up as a wrong stamp.
bool Churn(int thread, int rounds) {
  std::vector<Held> live;
  uint32_t seed = 12345u + static_cast<uint32_t>(thread) * 7919u;
  bool ok = true;
  for (int i = 0; i < rounds; ++i) {
    seed = seed * 1664525u + 1013904223u;
    size_t size = kSizes[(seed >> 8) % (sizeof kSizes / sizeof kSizes[0])];
    auto stamp = static_cast<unsigned char>(thread * 16 + (i & 15));
    void* p = (seed & 0x10000) ? MemoryManager_AllocAligned(size, 64, __FILE__, __LINE__, false)
                               : MemoryManager_Alloc(size, __FILE__, __LINE__, false);
    if (!p) return false;
    std::memset(p, stamp, size);
    live.push_back({static_cast<unsigned char*>(p), size, stamp});
    if (live.size() > 64 || (seed & 0x300000) == 0) {
      size_t victim = (seed >> 4) % live.size();
      Held h = live[victim];
      for (size_t j = 0; j < h.size; ++j) ok = ok && h.block[j] == h.stamp;
      if ((seed & 0x400000) && !(seed & 0x10000)) {
        h.block = static_cast<unsigned char*>(MemoryManager_Realloc(h.block, h.size * 2, __FILE__, __LINE__));
        ok = ok && h.block && h.block[h.size - 1] == h.stamp;
      }
      MemoryManager_Free(h.block);
      live[victim] = live.back();
      live.pop_back();
    }
  }
  for (const Held& h : live) {
    for (size_t j = 0; j < h.size; ++j) ok = ok && h.block[j] == h.stamp;
    MemoryManager_Free(h.block);
  }
  return ok;
}

TEST_F(PoolsOn, ThreadsAllocateAndFreeConcurrently) {
  constexpr int kThreads = 8;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &failures] {
      if (!Churn(t, 4000)) ++failures;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

// A cell given back on another thread waits on its pool's remote list and
// is handed out again before the pool makes a new chunk.
TEST_F(PoolsOn, ACellFreedOnAnotherThreadIsTakenBackBeforeANewChunk) {
  void* cell = MemoryManager_Alloc(48, __FILE__, __LINE__, false);
  CBucketBase* pool = MemoryManager_FindPool(cell);
  ASSERT_NE(pool, nullptr);
  // The thread is made first: making it allocates on this thread, which
  // would take the cell back too early.
  std::atomic<int> step{0};
  std::thread other([&] {
    while (step.load() == 0) std::this_thread::yield();
    MemoryManager_Free(cell);
    step.store(2);
  });
  static_cast<CBucketCells*>(pool)->TakeRemote();  // what earlier tests' threads gave back
  std::vector<void*> rest;
  while (pool->m_freeList) rest.push_back(MemoryManager_Alloc(48, __FILE__, __LINE__, false));
  void* chunks = pool->m_chunks;
  const int32_t used = pool->m_usedCount;
  step.store(1);
  while (step.load() != 2) std::this_thread::yield();
  EXPECT_EQ(pool->m_usedCount, used) << "counted once it is taken back";
  EXPECT_EQ(MemoryManager_Alloc(40, __FILE__, __LINE__, false), cell);
  EXPECT_EQ(pool->m_chunks, chunks);
  EXPECT_EQ(pool->m_usedCount, used);
  other.join();
  rest.push_back(cell);
  for (void* p : rest) MemoryManager_Free(p);
}

// Blocks cross threads both ways: made here and freed there, made there
// and freed here, every size at once.
TEST_F(PoolsOn, BlocksAreFreedOnThreadsOtherThanTheirOwn) {
  constexpr int kThreads = 4, kBlocks = 3000;
  std::vector<std::vector<Held>> made(kThreads), back(kThreads);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kBlocks; ++i) {
      size_t size = kSizes[size_t(i + t) % (sizeof kSizes / sizeof kSizes[0])];
      auto* p = static_cast<unsigned char*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
      std::memset(p, t, size);
      made[size_t(t)].push_back({p, size, static_cast<unsigned char>(t)});
    }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (const Held& h : made[size_t(t)]) {
        for (size_t j = 0; j < h.size; ++j)
          if (h.block[j] != h.stamp) ++failures;
        MemoryManager_Free(h.block);
        auto* p = static_cast<unsigned char*>(MemoryManager_Alloc(h.size, __FILE__, __LINE__, true));
        p[0] = 0x55;
        back[size_t(t)].push_back({p, h.size, 0x55});
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (const auto& blocks : back)
    for (const Held& h : blocks) {
      EXPECT_EQ(h.block[0], h.stamp);
      EXPECT_EQ(h.block[h.size - 1], h.size > 1 ? 0 : h.stamp) << "zero-filled past the first byte";
      MemoryManager_Free(h.block);
    }
  EXPECT_EQ(failures.load(), 0);
  // The main thread's pools take back what the threads gave them.
  for (int i = 0; i < kThreads * kBlocks; ++i) MemoryManager_Free(MemoryManager_Alloc(100, __FILE__, __LINE__, false));
}
}  // namespace
