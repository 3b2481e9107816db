// A memory-manager block of bytes held by a unique_ptr: given back when its
// holder goes (a decoder's pixels, a file's bytes).
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/MemoryManager/MemoryManager.h"

using CMemoryBlock = std::unique_ptr<uint8_t, CMemoryFree>;
