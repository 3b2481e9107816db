#include "Platform/RingBuffer/RingBuffer.h"

#include <algorithm>
#include <cstring>

#include "Platform/MemoryManager/MemoryManager.h"

RingBuffer::RingBuffer(uint32_t capacity) : m_capacity(capacity) {
  m_data = static_cast<uint8_t*>(QZ_ALLOC(capacity > 0 ? capacity : 1));
}

RingBuffer::~RingBuffer() { QZ_FREE(m_data); }

uint32_t RingBuffer::Used() {
  MutexLock lock(m_lock);
  if (m_capacity == 0) return 0;
  return (m_writeIndex + m_capacity - m_readIndex) % m_capacity;
}

uint32_t RingBuffer::Read(void* out, uint32_t n) {
  const uint32_t used = Used();
  MutexLock lock(m_lock);
  const uint32_t count = std::min(n, used);
  if (count == 0 || !out) return 0;
  const uint32_t first = std::min(count, m_capacity - m_readIndex);
  std::memcpy(out, m_data + m_readIndex, first);
  std::memcpy(static_cast<uint8_t*>(out) + first, m_data, count - first);
  m_readIndex = (m_readIndex + count) % m_capacity;
  return count;
}

uint32_t RingBuffer::Write(const void* in, uint32_t n) {
  MutexLock lock(m_lock);
  if (m_capacity == 0 || !in) return 0;
  const uint32_t space = (m_readIndex + m_capacity - m_writeIndex - 1) % m_capacity;
  const uint32_t count = std::min(n, space);
  const uint32_t first = std::min(count, m_capacity - m_writeIndex);
  std::memcpy(m_data + m_writeIndex, in, first);
  std::memcpy(m_data, static_cast<const uint8_t*>(in) + first, count - first);
  m_writeIndex = (m_writeIndex + count) % m_capacity;
  return count;
}
