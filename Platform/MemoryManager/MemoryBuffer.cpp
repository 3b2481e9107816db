#include "Platform/MemoryManager/MemoryBuffer.h"

#include <cstdlib>
#include <cstring>

bool MemoryBuffer_Grow(MemoryBuffer* buffer, int64_t n) {
  int64_t capacity = (buffer->capacity == 0 ? n : buffer->capacity) * 3 / 2;
  int64_t needed = (buffer->used + n) * 3 / 2;
  if (needed > capacity) capacity = needed;
  auto* data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
  if (!data) return false;
  if (buffer->used > 0) std::memcpy(data, buffer->data, static_cast<size_t>(buffer->used));
  std::free(buffer->data);
  buffer->data = data;
  buffer->capacity = capacity;
  return true;
}
