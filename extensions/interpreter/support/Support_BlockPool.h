// Small memory blocks for the interpreter's own containers and records
// that come and go by the thousand (a call's scope and stacks), carved
// from slabs and kept on a free list per size class, so that neither
// making nor dropping one takes the runner's allocator and its lock. Main
// thread only, as all interpreter code. Blocks above the largest class go
// to the allocator itself. The slabs are never given back: the pool lives
// as long as the process. Blocks are aligned to 8 bytes.
#pragma once

#include <cstddef>

void* tess_block_alloc(size_t bytes);
void tess_block_free(void* block, size_t bytes);
// Sets aside every block given back so far and the rest of every slab (they
// stay held, never handed out again): what follows is served as by a fresh
// pool, whatever ran before. For a check of how the pool reuses blocks.
void tess_block_set_aside_free();

template <class T>
struct CTessBlockAllocator {
  static_assert(alignof(T) <= 8, "the pool's blocks are aligned to 8 bytes");
  using value_type = T;
  CTessBlockAllocator() = default;
  template <class U>
  CTessBlockAllocator(const CTessBlockAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(size_t n) { return static_cast<T*>(tess_block_alloc(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { tess_block_free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const CTessBlockAllocator<U>&) const {
    return true;
  }
};
