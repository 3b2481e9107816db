/*
 * Builds a fixed buffer from a copy of given bytes and marks it wholly used.
 */
#include "Files/Buffer/Buffer_Memory.h"

#include <cstring>

Buffer_Memory::Buffer_Memory(const void* bytes, int32_t size, int32_t alignment)
    : Buffer_Standard(size, BUFFER_KIND_FIXED, alignment) {
  if (m_data && bytes && m_size > 0) std::memcpy(m_data, bytes, size_t(m_size));
  m_usedSize = m_size;
}
