// A growable byte buffer on the C heap (text the debugger assembles).
#pragma once

#include <cstdint>

struct MemoryBuffer {
  unsigned char* data = nullptr;
  int64_t capacity = 0;
  int64_t used = 0;
};

// Makes room for n more bytes: the capacity becomes 3/2 of itself (of n when
// empty), or 3/2 of used + n when that is more. The used bytes are kept.
// False, with the buffer unchanged, when the heap has no room.
bool MemoryBuffer_Grow(MemoryBuffer* buffer, int64_t n);
