/*
 * Holds waiting cell indices in a ring: Push writes at m_write, Pop reads at m_read, and Grow
 * straightens the ring into a larger block.
 */
#include "Files/Motion/Motion_Queue.h"

#include <cstring>

#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kFirstCapacity = 4096;
}  // namespace

CGridQueue::~CGridQueue() { Release(); }

void CGridQueue::Release() {
  QZ_FREE(m_cells);
  m_cells = nullptr;
  m_capacity = 0;
  Clear();
}

// The waiting entries go, in order, to the start of a block twice the size.
void CGridQueue::Grow() {
  const int32_t capacity = m_capacity ? m_capacity * 2 : kFirstCapacity;
  auto* cells = static_cast<int32_t*>(QZ_ALLOC_NOZERO(sizeof(int32_t) * size_t(capacity)));
  if (m_count > 0) {
    // The waiting entries may wrap: with capacity 4096, m_read 4000 and m_count 4095, 96 come from
    // the end of the block and 3999 from its start.
    const int32_t first = m_read + m_count <= m_capacity ? m_count : m_capacity - m_read;
    std::memcpy(cells, m_cells + m_read, sizeof(int32_t) * size_t(first));
    std::memcpy(cells + first, m_cells, sizeof(int32_t) * size_t(m_count - first));
  }
  QZ_FREE(m_cells);
  m_cells = cells;
  m_capacity = capacity;
  m_read = 0;
  m_write = m_count;
}

void CGridQueue::Push(int32_t cell) {
  // One slot stays unused, so the two positions meet only when the ring is empty.
  if (m_capacity == 0 || ((m_write + 1) & (m_capacity - 1)) == m_read) Grow();
  m_cells[m_write] = cell;
  m_write = (m_write + 1) & (m_capacity - 1);
  ++m_count;
}

int32_t CGridQueue::Pop() {
  const int32_t cell = m_cells[m_read];
  m_read = (m_read + 1) & (m_capacity - 1);
  --m_count;
  return cell;
}
