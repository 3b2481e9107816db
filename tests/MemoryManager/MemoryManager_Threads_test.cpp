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
}  // namespace
