// The queue of cells a grid search has still to expand: a ring of cell
// indices whose capacity is a power of two, so positions wrap with a mask.
// It has no storage until the first push (4096 entries), holds at most
// capacity - 1 entries, and doubles when a push finds it full, keeping the
// waiting entries in order. The storage stays for the rest of the run.
#pragma once

#include <cstdint>

class CGridQueue {
 public:
  CGridQueue() = default;
  ~CGridQueue();
  CGridQueue(const CGridQueue&) = delete;
  CGridQueue& operator=(const CGridQueue&) = delete;

  // Forgets the waiting entries (the storage stays).
  void Clear() { m_read = m_write = m_count = 0; }
  void Push(int32_t cell);
  // The oldest entry; the queue must not be empty.
  int32_t Pop();
  bool Empty() const { return m_count == 0; }
  int32_t Count() const { return m_count; }
  int32_t Capacity() const { return m_capacity; }
  // Frees the storage (at shutdown).
  void Release();

 private:
  void Grow();

  int32_t* m_cells = nullptr;
  int32_t m_capacity = 0;
  int32_t m_read = 0;
  int32_t m_write = 0;
  int32_t m_count = 0;
};
