// Memory blocks of the sizes every interpreted call makes and drops (its
// scope, the scope's operand and instance stacks) kept for reuse, so that a
// warm run's calls go without the allocator and its lock. Main thread only,
// as all interpreter code; blocks above the largest size class, and those
// past a class's cap, go straight to the allocator.
#pragma once

#include <cstddef>
#include <new>

void* vm_block_alloc(size_t bytes);
void vm_block_free(void* block, size_t bytes);

template <class T>
struct CVmBlockAllocator {
  using value_type = T;
  CVmBlockAllocator() = default;
  template <class U>
  CVmBlockAllocator(const CVmBlockAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(size_t n) { return static_cast<T*>(vm_block_alloc(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { vm_block_free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const CVmBlockAllocator<U>&) const {
    return true;
  }
};
