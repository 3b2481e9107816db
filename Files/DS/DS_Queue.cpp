/*
 * Runs a queue over one array: Enqueue writes at m_tail, Dequeue moves out the value at m_head,
 * and both indexes only rise until compaction or a reset. Slots outside head to tail - 1 are kept
 * as real 0 instead of stale copies, which lets Clear, Copy and MarkValues cover the full
 * capacity.
 */
#include "Files/DS/DS_Queue.h"

#include <cstring>

#include "Files/GC/GC.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Values.h"

namespace {
constexpr int32_t kCompactFrom = 16;
}  // namespace

CDS_Queue::~CDS_Queue() {
  Clear();
  QZ_FREE(m_items);
  m_items = nullptr;
}

bool CDS_Queue::Enqueue(const RValue* value) {
  // Room is judged by m_tail, not Size, so spent slots at the front count as used until a dequeue
  // compacts them.
  if (m_tail >= m_capacity && !DS_GrowValues(&m_items, &m_capacity, int64_t(m_tail) + DS_GROW_STEP)) return false;
  DSProxy_EnsureFor(&m_proxy, DS_KIND_QUEUE, this, value);
  DS_StoreValue(&m_items[m_tail], value, m_proxy);
  ++m_tail;
  return true;
}

void CDS_Queue::Dequeue(RValue* out) {
  if (m_head >= m_tail) {
    RValue_SetUndefined(out);
    return;
  }
  RValue_Release(out);
  *out = m_items[m_head];  // moved out: the slot keeps no reference
  m_items[m_head] = RValue_MakeReal(0.0);
  ++m_head;
  // Head 17 and tail 20 compact: 17 > 16 and 17 > 10, so three values move to slots 0 to 2 and the
  // tail becomes 3. With tail 40 it waits until head reaches 21.
  if (m_head > kCompactFrom && m_head > m_tail / 2) {
    int32_t left = m_tail - m_head;
    std::memmove(m_items, m_items + m_head, sizeof(RValue) * size_t(left));
    // The values were moved as raw bytes, so the leftovers are overwritten, not released; a
    // release would drop references the moved values still own.
    for (int32_t i = left; i < m_tail; ++i) m_items[i] = RValue_MakeReal(0.0);
    m_tail = left;
    m_head = 0;
  }
}

void CDS_Queue::Head(RValue* out) const {
  if (m_head >= m_tail)
    RValue_SetUndefined(out);
  else
    RValue_Assign(out, &m_items[m_head]);
}

void CDS_Queue::Tail(RValue* out) const {
  if (m_head >= m_tail)
    RValue_SetUndefined(out);
  else
    RValue_Assign(out, &m_items[m_tail - 1]);
}

void CDS_Queue::Clear() {
  DS_ReleaseValues(m_items, m_capacity);
  m_head = m_tail = 0;
  // With capacity 0 the next Enqueue goes through DS_GrowValues. Because Clear leaves m_items
  // allocated, the destructor and ResetForRead free it themselves.
  m_capacity = 0;  // the array is kept and grows again from the start
  DSProxy_Detach(&m_proxy);
}

void CDS_Queue::Copy(const CDS_Queue* source) {
  if (source == this) return;
  RValue* items = DS_NewValues(source->m_capacity);
  if (source->m_capacity > 0 && !items) return;  // reported by the allocator; the queue stays as it was
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_QUEUE, this);
  // Spent slots are copied too, so head and tail carry over unchanged.
  for (int32_t i = 0; i < source->m_capacity; ++i) DS_ConstructValue(&items[i], &source->m_items[i], m_proxy);
  DS_ReleaseValues(m_items, m_capacity);
  QZ_FREE(m_items);
  m_items = items;
  m_capacity = source->m_capacity;
  m_head = source->m_head;
  m_tail = source->m_tail;
}

bool CDS_Queue::ResetForRead(int64_t tail, int64_t head, int64_t slots) {
  // Ensures 0 <= head <= tail <= slots <= DS_MAX_ELEMENTS, which also makes the casts below exact.
  // Tail 5, head 2 and 8 slots give a size of 3.
  if (slots < 0 || slots > DS_MAX_ELEMENTS || head < 0 || head > tail || tail > slots) return false;
  RValue* items = DS_NewValues(slots);
  if (slots > 0 && !items) return false;  // reported by the allocator; the queue stays as it was
  Clear();
  QZ_FREE(m_items);
  m_items = items;
  m_capacity = int32_t(slots);
  m_tail = int32_t(tail);
  m_head = int32_t(head);
  return true;
}

void CDS_Queue::MarkValues() const {
  for (int32_t i = 0; i < m_capacity; ++i) GC_MarkRValue(&m_items[i]);
}

// For a negative or unknown id, out is left untouched; for an empty queue it becomes undefined.
void DSQueue_Dequeue(int32_t id, RValue* out) {
  if (id < 0) return;
  CDS_Queue* queue = g_DSQueues.Get(id);
  if (!queue) {
    DS_ReportBadIndex();
    return;
  }
  queue->Dequeue(out);
}

int32_t DSQueue_Size(int32_t id) {
  if (id < 0) return 0;
  CDS_Queue* queue = g_DSQueues.Get(id);
  if (!queue) {
    DS_ReportBadIndex();
    return 0;
  }
  return queue->Size();
}
