// The interpreter's block pool: a block given back serves the next one of
// its size, and blocks of one size given back serve a smaller size before
// the pool takes new memory (a built program's trees become its
// instructions), the rest of each cut block serving its own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "extensions/interpreter/support/Support_BlockPool.h"

namespace {
constexpr size_t kLarge = 208, kSmall = 128, kRest = kLarge - kSmall;
// More blocks than a few slabs hold, so that most of the smaller ones can
// only come out of the larger ones.
constexpr size_t kBlocks = 4000;

// Whether p lies inside one of the blocks (each of size bytes).
bool Inside(const std::set<uintptr_t>& starts, const void* p, size_t size) {
  const auto at = reinterpret_cast<uintptr_t>(p);
  auto it = starts.upper_bound(at);
  return it != starts.begin() && at < *std::prev(it) + size;
}
}  // namespace

TEST(BlockPoolTest, ABlockGivenBackIsHandedOutAgain) {
  void* a = tess_block_alloc(48);
  tess_block_free(a, 48);
  EXPECT_EQ(tess_block_alloc(48), a);
  tess_block_free(a, 48);
}

TEST(BlockPoolTest, LargerBlocksGivenBackServeSmallerOnesBeforeNewMemory) {
  // What earlier cases gave back would serve these sizes first.
  tess_block_forget_free();
  std::vector<void*> large;
  for (size_t i = 0; i < kBlocks; ++i) {
    large.push_back(tess_block_alloc(kLarge));
    std::memset(large.back(), 0x5A, kLarge);
  }
  std::set<uintptr_t> starts;
  for (void* p : large) starts.insert(reinterpret_cast<uintptr_t>(p));
  for (void* p : large) tess_block_free(p, kLarge);
  std::vector<void*> small, rest;
  size_t reused = 0;
  for (size_t i = 0; i < kBlocks; ++i) {
    small.push_back(tess_block_alloc(kSmall));
    std::memset(small.back(), 0xA5, kSmall);  // the whole block is the caller's
    reused += Inside(starts, small.back(), kLarge);
  }
  // A smaller size's own slab serves it first; then every large block cut.
  EXPECT_GT(reused, kBlocks - 2 * 64 * 1024 / kSmall);
  // The rests serve their own size.
  size_t restsReused = 0;
  for (size_t i = 0; i < reused; ++i) {
    rest.push_back(tess_block_alloc(kRest));
    std::memset(rest.back(), 0x3C, kRest);
    restsReused += Inside(starts, rest.back(), kLarge);
  }
  EXPECT_GT(restsReused, reused * 9 / 10);
  // No two blocks handed out overlap.
  std::vector<std::pair<uintptr_t, size_t>> all;
  for (void* p : small) all.emplace_back(reinterpret_cast<uintptr_t>(p), kSmall);
  for (void* p : rest) all.emplace_back(reinterpret_cast<uintptr_t>(p), kRest);
  std::sort(all.begin(), all.end());
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].first + all[i - 1].second, all[i].first);
  for (void* p : small) tess_block_free(p, kSmall);
  for (void* p : rest) tess_block_free(p, kRest);
}
