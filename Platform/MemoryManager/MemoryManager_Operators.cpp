// The global allocation operators, so that every allocation of the runner
// goes through the memory manager. All forms live in this one file: the
// linker takes them together or not at all, and a block never meets a
// deallocation operator of another allocator. Sanitizer builds keep the
// library's operators so the sanitizer sees every block.
#ifndef QZ_SANITIZER_BUILD

#include <cstddef>
#include <new>

#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Size 0 must still yield a distinct pointer.
size_t AtLeastOne(size_t size) { return size == 0 ? 1 : size; }

void* AllocOrThrow(size_t size) {
  void* block = MemoryManager_Alloc(AtLeastOne(size), "Platform/MemoryManager", 1667, true);
  if (!block) throw std::bad_alloc();
  return block;
}

void* AllocAlignedOrThrow(size_t size, std::align_val_t alignment) {
  void* block = MemoryManager_AllocAligned(AtLeastOne(size), static_cast<size_t>(alignment),
                                           "Platform/MemoryManager", 1667, true);
  if (!block) throw std::bad_alloc();
  return block;
}

// The failure handler may throw; these forms must not.
void* AllocOrNull(size_t size) noexcept {
  try {
    return MemoryManager_Alloc(AtLeastOne(size), "Platform/MemoryManager", 1667, true);
  } catch (...) {
    return nullptr;
  }
}

void* AllocAlignedOrNull(size_t size, std::align_val_t alignment) noexcept {
  try {
    return MemoryManager_AllocAligned(AtLeastOne(size), static_cast<size_t>(alignment),
                                      "Platform/MemoryManager", 1667, true);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

void* operator new(size_t size) { return AllocOrThrow(size); }
void* operator new[](size_t size) { return AllocOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocOrNull(size); }
void* operator new(size_t size, std::align_val_t alignment) { return AllocAlignedOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocAlignedOrThrow(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocAlignedOrNull(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocAlignedOrNull(size, alignment);
}

void operator delete(void* block) noexcept { MemoryManager_Free(block); }
void operator delete[](void* block) noexcept { MemoryManager_Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { MemoryManager_Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { MemoryManager_Free(block); }
void operator delete(void* block, size_t) noexcept { MemoryManager_Free(block); }
void operator delete[](void* block, size_t) noexcept { MemoryManager_Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { MemoryManager_Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { MemoryManager_Free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { MemoryManager_Free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { MemoryManager_Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { MemoryManager_Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { MemoryManager_Free(block); }

#endif  // QZ_SANITIZER_BUILD
