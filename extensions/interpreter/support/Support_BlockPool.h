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
// Empties every free list: the blocks on them stay in their slabs, never
// handed out again. For a measurement of the pool's reuse that must not
// see what earlier work gave back.
void tess_block_forget_free();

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
