#include "extensions/interpreter/support/Support_EnumCells.h"

#include <new>

#include "extensions/interpreter/support/Support_BlockPool.h"

// Under AddressSanitizer each value is a block of its own, so that a use
// after free stays visible even once the memory went to another value.
#if defined(__SANITIZE_ADDRESS__)
#define QZ_ENUM_CELLS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_ENUM_CELLS_APART 1
#endif
#endif

void* EnumCells_Take(size_t bytes) {
#ifdef QZ_ENUM_CELLS_APART
  return ::operator new(bytes);
#else
  return tess_block_alloc(bytes);
#endif
}

void EnumCells_Give(void* cell, size_t bytes) {
#ifdef QZ_ENUM_CELLS_APART
  (void)bytes;
  ::operator delete(cell);
#else
  tess_block_free(cell, bytes);
#endif
}
