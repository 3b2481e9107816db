// A byte ring shared by one writer and one reader thread, guarded by its
// lock "QZRingBufferMutex". It holds at most capacity - 1 bytes (one byte
// always stays free, so full and empty never look alike); bytes that do not
// fit are dropped, so a full ring keeps its oldest data.
#pragma once

#include <cstdint>

#include "Files/Support/Mutex.h"

class RingBuffer {
 public:
  explicit RingBuffer(uint32_t capacity);
  ~RingBuffer();
  RingBuffer(const RingBuffer&) = delete;
  RingBuffer& operator=(const RingBuffer&) = delete;

  uint32_t Used();
  // Bytes copied out / in.
  uint32_t Read(void* out, uint32_t n);
  uint32_t Write(const void* in, uint32_t n);
  uint32_t Capacity() const { return m_capacity; }

 private:
  Mutex m_lock{"QZRingBufferMutex"};
  uint8_t* m_data = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_readIndex = 0;
  uint32_t m_writeIndex = 0;
};
