// Small allocations through the memory manager's pools against the C heap:
// batches of mixed sizes taken and given back on the main thread, with and
// without the zero fill (operator new asks for it; calloc is its peer).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int kBatch = 256;
// Sizes a script object's bookkeeping typically asks for.
constexpr size_t kSizes[] = {8, 16, 24, 32, 48, 64, 100, 128, 200, 256, 400, 512};
constexpr int kSizeCount = sizeof kSizes / sizeof kSizes[0];

template <class AllocFn, class FreeFn>
void AllocFreeBatch(benchmark::State& state, AllocFn alloc, FreeFn release) {
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = alloc(kSizes[i % kSizeCount]);
    benchmark::DoNotOptimize(blocks);
    for (int i = kBatch - 1; i >= 0; --i) release(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemoryManager_SmallAllocFree(benchmark::State& state) {
  MemoryManager_EnablePools(true);
  AllocFreeBatch(
      state, [](size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, false); },
      [](void* block) { MemoryManager_Free(block); });
}
BENCHMARK(BM_MemoryManager_SmallAllocFree);

void BM_Malloc_SmallAllocFree(benchmark::State& state) {
  AllocFreeBatch(
      state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_Malloc_SmallAllocFree);

void BM_MemoryManager_SmallAllocFreeZeroed(benchmark::State& state) {
  MemoryManager_EnablePools(true);
  AllocFreeBatch(
      state, [](size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); },
      [](void* block) { MemoryManager_Free(block); });
}
BENCHMARK(BM_MemoryManager_SmallAllocFreeZeroed);

void BM_Calloc_SmallAllocFree(benchmark::State& state) {
  AllocFreeBatch(
      state, [](size_t size) { return std::calloc(1, size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_Calloc_SmallAllocFree);
}  // namespace
