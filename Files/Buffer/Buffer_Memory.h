// A standard buffer that native code makes for itself (saved games, the
// value serialiser's tests): its own zero-filled block, or a fixed buffer
// holding a copy of some bytes.
#pragma once

#include <cstdint>

#include "Files/Buffer/IBuffer.h"

class Buffer_Memory : public Buffer_Standard {
 public:
  // A zero-filled block of size bytes.
  Buffer_Memory(int32_t size, int kind, int32_t alignment) : Buffer_Standard(size, kind, alignment) {}
  // A fixed buffer holding a copy of the bytes, all of them in use.
  Buffer_Memory(const void* bytes, int32_t size, int32_t alignment);
};
