#include "extensions/interpreter/support/Support_BlockPool.h"

#include <array>
#include <new>
#include <vector>

// Under AddressSanitizer the blocks that are not handed out stay poisoned,
// so a use after a block went back is still caught.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_TESS_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QZ_TESS_POOL_ASAN 1
#endif
#ifdef QZ_TESS_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define QZ_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QZ_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QZ_POOL_POISON(p, n) ((void)(p), (void)(n))
#define QZ_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr size_t kGrain = 16;
constexpr size_t kLargest = 2048;
constexpr size_t kSlab = 64 * 1024;

struct CFreeBlock {
  CFreeBlock* next;
};

struct CSizeClass {
  CFreeBlock* free = nullptr;
  char* slabNext = nullptr;  // the rest of the current slab
  char* slabEnd = nullptr;
};

size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

// Made once and never destroyed: blocks may still be given back while the
// process's statics are taken down. Every slab stays listed, so a leak
// check sees it held.
struct CPool {
  std::array<CSizeClass, kLargest / kGrain + 1> classes;
  std::vector<void*> slabs;
};

CPool& Pool() {
  static auto* pool = new CPool();
  return *pool;
}

std::array<CSizeClass, kLargest / kGrain + 1>& Classes() { return Pool().classes; }
}  // namespace

void* tess_block_alloc(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  const size_t k = ClassOf(bytes);
  CSizeClass& c = Classes()[k];
  const size_t size = k == 0 ? kGrain : k * kGrain;
  if (c.free) {
    CFreeBlock* block = c.free;
    QZ_POOL_UNPOISON(block, size);
    c.free = block->next;
    // The blocks given back lie where they were freed, long out of the
    // cache: the next one is asked for now, before it is taken.
    if (c.free) __builtin_prefetch(c.free, 1);
    return block;
  }
  if (c.slabNext == nullptr || static_cast<size_t>(c.slabEnd - c.slabNext) < size) {
    c.slabNext = static_cast<char*>(::operator new(kSlab));
    Pool().slabs.push_back(c.slabNext);
    c.slabEnd = c.slabNext + kSlab;
    QZ_POOL_POISON(c.slabNext, kSlab);
  }
  void* block = c.slabNext;
  QZ_POOL_UNPOISON(block, size);
  c.slabNext += size;
  return block;
}

void tess_block_free(void* block, size_t bytes) {
  if (!block) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const size_t k = ClassOf(bytes);
  CSizeClass& c = Classes()[k];
  auto* freed = static_cast<CFreeBlock*>(block);
  freed->next = c.free;
  c.free = freed;
  QZ_POOL_POISON(block, k == 0 ? kGrain : k * kGrain);
}
