#include "extensions/interpreter/support/Support_EnumCells.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#endif
#endif

namespace {
// Kinds have at most a handful of parameters; larger values (none today)
// take blocks of their own.
constexpr size_t kMaxFields = 12;
constexpr size_t kChunkBytes = 256 * 1024;

struct CFreeCell {
  CFreeCell* next;
};

struct CCellClass {
  CFreeCell* free = nullptr;
  unsigned char* bump = nullptr;
  unsigned char* end = nullptr;
};

// Chunks are never given back: freed cells wait for the next values.
std::array<CCellClass, kMaxFields + 1> s_classes;
}  // namespace

void* EnumCells_Take(size_t fields, size_t bytes) {
#ifndef QZ_ENUM_CELLS_APART
  if (fields <= kMaxFields) {
    CCellClass& cells = s_classes[fields];
    if (CFreeCell* cell = cells.free) {
      cells.free = cell->next;
      return cell;
    }
    if (static_cast<size_t>(cells.end - cells.bump) < bytes) {
      cells.bump = static_cast<unsigned char*>(::operator new(kChunkBytes));
      cells.end = cells.bump + kChunkBytes - kChunkBytes % bytes;
    }
    void* cell = cells.bump;
    cells.bump += bytes;
    return cell;
  }
#endif
  return ::operator new(bytes);
}

void EnumCells_Give(void* cell, size_t fields, size_t bytes) {
#ifndef QZ_ENUM_CELLS_APART
  if (fields <= kMaxFields) {
    auto* freed = static_cast<CFreeCell*>(cell);
    freed->next = s_classes[fields].free;
    s_classes[fields].free = freed;
    return;
  }
#endif
  (void)fields;
  (void)bytes;
  ::operator delete(cell);
}
