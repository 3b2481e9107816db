#include "Files/DS/DS_Stack.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Values.h"

namespace {
const RValue s_undefined = {{0.0}, 0, RVK_UNDEFINED};
}  // namespace

CDS_Stack::~CDS_Stack() { Clear(); }

bool CDS_Stack::Push(const RValue* value) {
  if (m_count >= m_capacity && !DS_GrowValues(&m_items, &m_capacity, int64_t(m_count) + DS_GROW_STEP)) return false;
  DSProxy_EnsureFor(&m_proxy, DS_KIND_STACK, this, value);
  DS_StoreValue(&m_items[m_count], value, m_proxy);
  ++m_count;
  return true;
}

void CDS_Stack::Pop(RValue* out) {
  if (m_count == 0) {
    RValue_SetUndefined(out);
    return;
  }
  --m_count;
  RValue_Release(out);
  *out = m_items[m_count];  // moved out: the slot keeps no reference
  m_items[m_count] = RValue_MakeReal(0.0);
}

void CDS_Stack::Top(RValue* out) const {
  if (m_count == 0)
    RValue_SetUndefined(out);
  else
    RValue_Assign(out, &m_items[m_count - 1]);
}

// Slots above the top hold the real 0, or a value DSStack_Pop left there:
// the whole array is released.
void CDS_Stack::Clear() {
  DS_ReleaseValues(m_items, m_capacity);
  QZ_FREE(m_items);
  m_items = nullptr;
  m_count = 0;
  m_capacity = 0;
  DSProxy_Detach(&m_proxy);
}

void CDS_Stack::Copy(const CDS_Stack* source) {
  if (source == this) return;
  RValue* items = DS_NewValues(source->m_capacity);
  if (source->m_capacity > 0 && !items) return;  // reported by the allocator; the stack stays as it was
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_STACK, this);
  for (int32_t i = 0; i < source->m_capacity; ++i) DS_ConstructValue(&items[i], &source->m_items[i], m_proxy);
  DS_ReleaseValues(m_items, m_capacity);
  QZ_FREE(m_items);
  m_items = items;
  m_count = source->m_count;
  m_capacity = source->m_capacity;
}

bool CDS_Stack::ResetForRead(int64_t count) {
  if (count < 0 || count > DS_MAX_ELEMENTS) return false;
  RValue* items = DS_NewValues(count);
  if (count > 0 && !items) return false;  // reported by the allocator; the stack stays as it was
  Clear();
  m_items = items;
  m_count = m_capacity = int32_t(count);
  return true;
}

// The slot above the top too: DSStack_Pop's value stays valid there.
void CDS_Stack::MarkValues() const {
  for (int32_t i = 0; i < m_capacity; ++i) GC_MarkRValue(&m_items[i]);
}

int32_t DSStack_Create() { return g_DSStacks.Add(new CDS_Stack()); }

void DSStack_PushValues(int count, RValue** values) {
  if (count < 1) return;
  CDS_Stack* stack = g_DSStacks.Get(RValue_ToInt32(values[0]));
  if (!stack) {
    DS_ReportBadIndex();
    return;
  }
  for (int i = 1; i < count; ++i)
    if (!stack->Push(values[i])) {
      DS_ReportTooLarge();
      return;
    }
}

RValue* DSStack_Pop(int32_t id) {
  CDS_Stack* stack = g_DSStacks.Get(id);
  if (!stack) {
    DS_ReportBadIndex();
    return nullptr;
  }
  if (stack->m_count == 0) return const_cast<RValue*>(&s_undefined);
  // The value stays in its slot, above the new top, until a push reuses
  // the slot (which releases it) or the stack is cleared.
  return &stack->m_items[--stack->m_count];
}
