/*
 * Stores pairs in two parallel arrays, where index i of m_values and of m_priorities form one pair
 * and the first m_count indexes are in use. Lookups by value go through IndexOf; taking an extreme
 * means ExtremeIndex, then RemoveAt. Both ways of removing a pair end in RemovePair, which keeps
 * the arrays dense. Slots past m_count still hold valid values, so releasing, copying and marking
 * run over the whole capacity.
 */
#include "Files/DS/DS_Priority.h"

#include "Files/Code/Code_Compare.h"
#include "Files/GC/GC.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Values.h"

CDS_Priority::~CDS_Priority() { Clear(); }

bool CDS_Priority::Add(const RValue* value, const RValue* priority) {
  if (m_count >= m_valueCapacity) {
    // Summed in 64 bits so that the limit test can't be fooled by overflow.
    int64_t grown = int64_t(m_count) + DS_GROW_STEP;
    if (grown > DS_MAX_ELEMENTS) return false;
    DS_GrowValues(&m_values, &m_valueCapacity, grown);
    DS_GrowValues(&m_priorities, &m_priorityCapacity, grown);
  }
  // The proxy must be settled before the stores, which are handed m_proxy.
  DSProxy_EnsureFor(&m_proxy, DS_KIND_PRIORITY, this, value);
  DSProxy_EnsureFor(&m_proxy, DS_KIND_PRIORITY, this, priority);
  DS_StoreValue(&m_values[m_count], value, m_proxy);
  DS_StoreValue(&m_priorities[m_count], priority, m_proxy);
  ++m_count;
  return true;
}

int32_t CDS_Priority::IndexOf(const RValue* value) const {
  // Values match within g_DSPrecision. When a value was added twice, only the pair at the lowest
  // index is found, changed or deleted.
  for (int32_t i = 0; i < m_count; ++i)
    if (RValue_Compare(&m_values[i], value, g_DSPrecision, false) == 0) return i;
  return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
  int32_t i = IndexOf(value);
  if (i < 0) return;
  DSProxy_EnsureFor(&m_proxy, DS_KIND_PRIORITY, this, priority);
  DS_StoreValue(&m_priorities[i], priority, m_proxy);
}

void CDS_Priority::FindPriority(const RValue* value, RValue* out) const {
  int32_t i = IndexOf(value);
  if (i >= 0) RValue_Assign(out, &m_priorities[i]);
}

// The last pair moves into the slot of the released one.
void CDS_Priority::RemovePair(int32_t index) {
  // Only the priority is released here; the caller has already released the value or moved it out.
  RValue_Release(&m_priorities[index]);
  int32_t last = m_count - 1;
  m_values[index] = m_values[last];
  m_priorities[index] = m_priorities[last];
  // The last pair was moved by plain assignment, so its old slots are overwritten without a
  // release; otherwise two slots would own one reference. Removing index 0 of 3 puts pair 2 at 0
  // and leaves a count of 2. If index is the last one, the pair is simply zeroed.
  m_values[last] = RValue_MakeReal(0.0);
  m_priorities[last] = RValue_MakeReal(0.0);
  m_count = last;
}

void CDS_Priority::DeleteValue(const RValue* value) {
  int32_t i = IndexOf(value);
  if (i < 0) return;
  RValue_Release(&m_values[i]);
  RemovePair(i);
}

int32_t CDS_Priority::ExtremeIndex(bool maximum) const {
  if (m_count == 0) return -1;
  int32_t best = 0;
  for (int32_t i = 1; i < m_count; ++i) {
    int order = RValue_Compare(&m_priorities[i], &m_priorities[best], g_DSPrecision, false);
    // The strict test keeps the earlier index on a tie: priorities 5, 9, 9 give index 1 for the
    // maximum.
    if (maximum ? order > 0 : order < 0) best = i;
  }
  return best;
}

// The index must be that of a pair in use; the -1 ExtremeIndex gives for an empty queue must be
// caught by the caller.
void CDS_Priority::RemoveAt(int32_t index, RValue* out) {
  RValue_Release(out);
  *out = m_values[index];  // moved out
  RemovePair(index);
}

void CDS_Priority::Clear() {
  DS_ReleaseValues(m_values, m_valueCapacity);
  DS_ReleaseValues(m_priorities, m_priorityCapacity);
  QZ_FREE(m_values);
  QZ_FREE(m_priorities);
  m_values = m_priorities = nullptr;
  m_count = m_valueCapacity = m_priorityCapacity = 0;
  DSProxy_Detach(&m_proxy);
}

void CDS_Priority::Copy(const CDS_Priority* source) {
  if (source == this) return;
  RValue* values = DS_NewValues(source->m_valueCapacity);
  RValue* priorities = DS_NewValues(source->m_priorityCapacity);
  if ((source->m_valueCapacity > 0 && !values) || (source->m_priorityCapacity > 0 && !priorities)) {
    QZ_FREE(values);  // reported by the allocator; the queue stays as it was
    QZ_FREE(priorities);
    return;
  }
  // Comes before the copies, since DS_ConstructValue is handed m_proxy. A proxy this queue already
  // has is kept.
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_PRIORITY, this);
  for (int32_t i = 0; i < source->m_valueCapacity; ++i) DS_ConstructValue(&values[i], &source->m_values[i], m_proxy);
  for (int32_t i = 0; i < source->m_priorityCapacity; ++i)
    DS_ConstructValue(&priorities[i], &source->m_priorities[i], m_proxy);
  DS_ReleaseValues(m_values, m_valueCapacity);
  DS_ReleaseValues(m_priorities, m_priorityCapacity);
  QZ_FREE(m_values);
  QZ_FREE(m_priorities);
  m_values = values;
  m_priorities = priorities;
  m_count = source->m_count;
  m_valueCapacity = source->m_valueCapacity;
  m_priorityCapacity = source->m_priorityCapacity;
}

bool CDS_Priority::ResetForRead(int64_t count) {
  if (count < 0 || count > DS_MAX_ELEMENTS) return false;
  RValue* values = DS_NewValues(count);
  RValue* priorities = DS_NewValues(count);
  if (count > 0 && (!values || !priorities)) {
    QZ_FREE(values);  // reported by the allocator; the queue stays as it was
    QZ_FREE(priorities);
    return false;
  }
  // Clear waits until both new arrays exist, so a failed allocation loses no pairs.
  Clear();
  m_values = values;
  m_priorities = priorities;
  // All count pairs are in use at once, and the caller then fills them in place.
  m_count = m_valueCapacity = m_priorityCapacity = int32_t(count);
  return true;
}

void CDS_Priority::MarkValues() const {
  for (int32_t i = 0; i < m_valueCapacity; ++i) GC_MarkRValue(&m_values[i]);
  for (int32_t i = 0; i < m_priorityCapacity; ++i) GC_MarkRValue(&m_priorities[i]);
}
