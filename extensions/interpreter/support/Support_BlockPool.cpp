#include "extensions/interpreter/support/Support_BlockPool.h"

#include <array>
#include <cstdint>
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
// Classes 8 bytes apart: a tree node of two fields takes 120 bytes, not 128.
constexpr size_t kGrain = 8;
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

constexpr size_t kClasses = kLargest / kGrain + 1;

// Made once and never destroyed: blocks may still be given back while the
// process's statics are taken down. Every slab stays listed, so a leak
// check sees it held.
struct CPool {
  std::array<CSizeClass, kClasses> classes;
  std::vector<void*> slabs;
  // The classes whose free list holds a block.
  std::array<uint64_t, (kClasses + 63) / 64> held{};
};

CPool& Pool() {
  static auto* pool = new CPool();
  return *pool;
}

std::array<CSizeClass, kClasses>& Classes() { return Pool().classes; }

size_t SizeOf(size_t k) { return k == 0 ? kGrain : k * kGrain; }

void Push(size_t k, void* block) {
  CSizeClass& c = Classes()[k];
  QZ_POOL_UNPOISON(block, sizeof(CFreeBlock));
  auto* freed = static_cast<CFreeBlock*>(block);
  freed->next = c.free;
  c.free = freed;
  QZ_POOL_POISON(block, SizeOf(k));
  Pool().held[k / 64] |= uint64_t(1) << (k % 64);
}

// The first block of class k's free list, taken off it.
CFreeBlock* Pop(size_t k) {
  CSizeClass& c = Classes()[k];
  CFreeBlock* block = c.free;
  QZ_POOL_UNPOISON(block, SizeOf(k));
  c.free = block->next;
  // The blocks given back lie where they were freed, long out of the
  // cache: the next one is asked for now, before it is taken.
  if (c.free) __builtin_prefetch(c.free, 1);
  else Pool().held[k / 64] &= ~(uint64_t(1) << (k % 64));
  return block;
}

// The smallest class above k with a free block, or 0.
size_t LargerHeld(size_t k) {
  const auto& held = Pool().held;
  for (size_t word = (k + 1) / 64; word < held.size(); ++word) {
    uint64_t bits = held[word];
    if (word == (k + 1) / 64) bits &= ~uint64_t(0) << ((k + 1) % 64);
    if (bits) return word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
  }
  return 0;
}
}  // namespace

void* tess_block_alloc(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  const size_t k = ClassOf(bytes);
  CSizeClass& c = Classes()[k];
  const size_t size = SizeOf(k);
  if (c.free) return Pop(k);
  const bool slabFull = c.slabNext == nullptr || static_cast<size_t>(c.slabEnd - c.slabNext) < size;
  if (slabFull && k > 0) {
    // Before a new slab, a larger free block is cut: what one size of
    // record gave back (a built program's trees) serves the next (its
    // instructions); the rest of the block goes to the free list of its size.
    if (size_t larger = LargerHeld(k)) {
      char* block = reinterpret_cast<char*>(Pop(larger));
      QZ_POOL_POISON(block + size, SizeOf(larger) - size);
      Push(larger - k, block + size);
      return block;
    }
  }
  if (slabFull) {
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
  Push(ClassOf(bytes), block);
}

void tess_block_forget_free() {
  for (CSizeClass& c : Classes()) c.free = nullptr;
  Pool().held.fill(0);
}
