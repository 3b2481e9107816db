// A memory-manager block held by a unique_ptr: freed with QZ_FREE when its
// holder goes (a decoder's pixels, a file's bytes).
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/MemoryManager/MemoryManager.h"

struct CMemoryBlockFree {
  void operator()(void* block) const { QZ_FREE(block); }
};
using CMemoryBlock = std::unique_ptr<uint8_t, CMemoryBlockFree>;
