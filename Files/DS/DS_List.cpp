/*
 * Stores and edits a growable array of script values, and offers entry points that reach such
 * arrays by id. Adding or setting an item makes room with GrowTo, ensures the proxy for the
 * incoming value, and only then stores the value with that proxy. The fields keep m_count <=
 * m_filled <= m_capacity, and slots from m_filled up hold unwritten bytes that must not be read or
 * released as values. Clear keeps the array for reuse, while ResetForRead and Copy put a new one
 * in its place.
 */
#include "Files/DS/DS_List.h"

#include <cstring>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Values.h"
#include "Files/Support/Support_Sort.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kSmallStep = 16;
constexpr int32_t kLargeFrom = 128;

void SetEmptied(RValue* v) {
  v->bits = 0;
  v->flags = 0;
  v->kind = RVK_UNDEFINED;
}
}  // namespace

CDS_List::~CDS_List() {
  // Clear needs the array to release its items, so it has to run before the free.
  Clear();
  QZ_FREE(m_items);
  m_items = nullptr;
  m_capacity = 0;
  m_filled = 0;
  DSProxy_Detach(&m_proxy);
}

bool CDS_List::GrowTo(int64_t newCapacity) {
  if (newCapacity <= m_capacity) return true;
  if (newCapacity > DS_MAX_ELEMENTS) return false;
  // A result of 0 skips the resize, and only the recorded capacity rises.
  if (int64_t slots = DS_BlockSlotsFor(m_items, newCapacity)) {
    // Resized rather than copied: a large array's pages move, and the new
    // slots are not written until the list reaches them.
    auto* grown =
        static_cast<RValue*>(MemoryManager_Resize(m_items, sizeof(RValue) * size_t(slots), __FILE__, __LINE__));
    if (!grown) return false;  // reported by the allocator; the list keeps its slots
    m_items = grown;
  }
  m_capacity = int32_t(newCapacity);
  return true;
}

void CDS_List::ExtendTo(int32_t n) {
  // With m_count 2, m_filled 5 and n 8, slots 2 to 4 keep what they read as and only 5 to 7 are
  // zeroed.
  if (n > m_filled) {
    // Fresh slots are zero bytes: the real 0.
    std::memset(static_cast<void*>(m_items + m_filled), 0, sizeof(RValue) * size_t(n - m_filled));
    m_filled = n;
  }
  m_count = n;
}

bool CDS_List::Add(const RValue* value) {
  if (m_count >= m_capacity) {
    // A full list grows by 16 slots up to a capacity of 128, then by an eighth: 128 goes to 144,
    // and 144 to 162. When the step would pass the element limit, growth goes straight to the
    // limit.
    int32_t step = m_capacity < kLargeFrom ? kSmallStep : m_capacity / 8;
    if (!GrowTo(int64_t(m_count) + step) && !GrowTo(DS_MAX_ELEMENTS)) return false;
    // GrowTo also succeeds when the capacity is already at the limit, so a full list has to be
    // caught here.
    if (m_count >= m_capacity) return false;
  }
  DSProxy_EnsureFor(&m_proxy, DS_KIND_LIST, this, value);
  // A slot below m_filled already holds a value and is stored over; one at m_filled is unwritten
  // and must be constructed.
  if (m_count < m_filled) {
    DS_StoreValue(&m_items[m_count], value, m_proxy);
  } else {
    DS_ConstructValue(&m_items[m_count], value, m_proxy);
    m_filled = m_count + 1;
  }
  ++m_count;
  return true;
}

bool CDS_List::Insert(int32_t p, const RValue* value) {
  if (p < 0 || p > m_count) return false;
  if (m_count >= m_capacity && !GrowTo(int64_t(m_count) + kSmallStep)) return false;
  // A spare slot holds no reference, so the one the move covers needs no release.
  std::memmove(&m_items[p + 1], &m_items[p], sizeof(RValue) * size_t(m_count - p));
  // After the move, slot p still has the bits that now belong to p + 1. Emptying it keeps the
  // store from dropping a reference the moved item relies on.
  SetEmptied(&m_items[p]);
  DSProxy_EnsureFor(&m_proxy, DS_KIND_LIST, this, value);
  DS_StoreValue(&m_items[p], value, m_proxy);
  ++m_count;
  // Catches up when the move wrote into the first unwritten slot.
  if (m_filled < m_count) m_filled = m_count;
  return true;
}

void CDS_List::Replace(int32_t p, const RValue* value) {
  if (p < 0 || p >= m_count) return;
  DSProxy_EnsureFor(&m_proxy, DS_KIND_LIST, this, value);
  DS_StoreValue(&m_items[p], value, m_proxy);
}

void CDS_List::Delete(int32_t p) {
  if (p < 0 || p >= m_count) return;
  RValue_Release(&m_items[p]);
  std::memmove(&m_items[p], &m_items[p + 1], sizeof(RValue) * size_t(m_count - p - 1));
  --m_count;
  // Deleting position 1 of a, b, c leaves a, c, c after the move. The last slot is emptied so that
  // c has a single owner.
  SetEmptied(&m_items[m_count]);
}

bool CDS_List::Set(int32_t p, const RValue* value, RValue* old) {
  if (p < 0) return false;
  if (int64_t(p) + 1 > DS_MAX_ELEMENTS) return false;
  int32_t count = p >= m_count ? p + 1 : m_count;
  // Asks for 16 slots to spare, then for the exact count when that would pass the limit. Setting
  // position 20 of a list of 3 with capacity 16 gives count 21 and capacity 37.
  if (count >= m_capacity && !GrowTo(int64_t(count) + kSmallStep) && !GrowTo(count)) return false;
  ExtendTo(count);
  // The old item must be handed out before the store replaces it.
  if (old) RValue_Assign(old, &m_items[p]);
  DSProxy_EnsureFor(&m_proxy, DS_KIND_LIST, this, value);
  DS_StoreValue(&m_items[p], value, m_proxy);
  return true;
}

int32_t CDS_List::FindIndex(const RValue* value) const {
  for (int32_t i = 0; i < m_count; ++i)
    if (RValue_Compare(&m_items[i], value, g_DSPrecision, false) == 0) return i;
  return -1;
}

bool CDS_List::SetMark(int32_t p, uint32_t mark, RValue* out) {
  if (p < 0 || p >= m_count) return false;
  m_items[p].kind |= mark;
  DS_CopyOut(out, &m_items[p]);
  return true;
}

void CDS_List::Sort(bool ascending) {
  if (m_count < 2) return;
  const int direction = ascending ? 1 : -1;
  // order[i] is the old position of the item that goes to i: ascending 30, 10, 20 gives 1, 2, 0.
  std::vector<int32_t> order = Sort_Order(m_count, [&](int32_t a, int32_t b) {
    return RValue_Compare(&m_items[a], &m_items[b], g_DSPrecision, false) * direction < 0;
  });
  // Whole values move, marks included; no reference changes hands.
  std::vector<RValue> moved(static_cast<size_t>(m_count));
  for (int32_t i = 0; i < m_count; ++i) moved[size_t(i)] = m_items[order[size_t(i)]];
  std::memcpy(m_items, moved.data(), sizeof(RValue) * size_t(m_count));
}

void CDS_List::Copy(const CDS_List* source) {
  if (source == this) return;
  // At least one slot is requested even for an empty source, so a null result means failure.
  const size_t slots = size_t(source->m_capacity > 0 ? source->m_capacity : 1);
  auto* items = static_cast<RValue*>(QZ_ALLOC(sizeof(RValue) * slots));
  if (!items) return;  // reported by the allocator; the list stays as it was
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_LIST, this);
  for (int32_t i = 0; i < source->m_count; ++i) DS_ConstructValue(&items[i], &source->m_items[i], m_proxy);
  for (int32_t i = 0; i < m_count; ++i) RValue_Release(&m_items[i]);
  QZ_FREE(m_items);
  m_items = items;
  m_capacity = source->m_capacity;
  m_count = source->m_count;
  m_filled = m_capacity;  // a zeroed array
}

void CDS_List::Clear() {
  DSLockScope lock;
  for (int32_t i = 0; i < m_count; ++i) {
    // The marks sit in the upper half of the kind word and are removed so that the release sees
    // the bare kind.
    m_items[i].kind &= 0x0000FFFF;
    RValue_Release(&m_items[i]);
    SetEmptied(&m_items[i]);
  }
  m_count = 0;
  DSProxy_Detach(&m_proxy);
}

bool CDS_List::ResetForRead(int64_t count) {
  if (count < 0 || count > DS_MAX_ELEMENTS) return false;
  // Allocated before Clear, so a failure costs no items. A null array is accepted for count 0.
  RValue* items = DS_NewValues(count);
  if (count > 0 && !items) return false;  // reported by the allocator; the list stays as it was
  Clear();
  QZ_FREE(m_items);
  m_items = items;
  m_capacity = int32_t(count);
  m_count = int32_t(count);
  m_filled = m_count;
  return true;
}

void CDS_List::MarkValues() const {
  for (int32_t i = 0; i < m_count; ++i) GC_MarkRValue(&m_items[i]);
}

// --- runner entry points ---

int32_t DSList_Create() {
  DSLockScope lock;
  return g_DSLists.Add(new CDS_List());
}

void DSList_Clear(int32_t id) {
  DSLockScope lock;
  CDS_List* list = g_DSLists.Get(id);
  if (!list) {
    DS_ReportBadIndex();
    return;
  }
  list->Clear();
}

void DSList_Destroy(int32_t id) {
  CDS_List* list = g_DSLists.Get(id);
  if (!list) return;
  delete list;
  g_DSLists.slots[id] = nullptr;
}

void DSList_AddInt64(int32_t id, int64_t value) {
  CDS_List* list = DSList_Get(id);
  if (!list) return;
  RValue v = RValue_MakeInt64(value);
  list->Add(&v);
}

void DSList_AddMap(int32_t id, int32_t mapId) {
  DSLockScope lock;
  CDS_List* list = DSList_Get(id);
  if (!list) return;
  RValue v = RValue_MakeReal(double(mapId));
  // The mark goes on after a successful Add only; otherwise it would land on the previous last
  // item. The lock keeps the last position the one just added.
  if (list->Add(&v)) list->m_items[list->m_count - 1].kind |= RVK_MARK_MAP;
}
