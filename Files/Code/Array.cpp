// The array record: creation, copy-on-write copies, growth, element access
// by address, and the collector's operations on arrays.
#include "Files/Code/Array.h"

#include <cstring>

#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Deferral.h"
#include "Platform/MemoryManager/MemoryManager.h"

int64_t g_ArrayOwner = 0;
CArrayIndexError g_ArrayIndexError = {0, 0, 0, 0, -1};
QZObjectBase* g_SlotReadHolder = nullptr;
RefDynamicArrayOfRValue* g_ReferencedArray = nullptr;

RefDynamicArrayOfRValue::RefDynamicArrayOfRValue() : QZObjectBase(0, RVK_UNSET) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_ARRAY;
}

RefDynamicArrayOfRValue::~RefDynamicArrayOfRValue() {
  for (int32_t i = 0; i < m_length; ++i) RValue_SetUndefined(&m_items[i]);
  MemoryManager_Free(m_items);
  m_items = nullptr;
  m_length = 0;
}

bool RefDynamicArrayOfRValue::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  for (int32_t i = 0; i < m_length; ++i) GC_MarkRValue(&m_items[i]);
  return true;
}

// The weak references are cleared here: freeing at once (GC_FreeObjectNow)
// does not call PreFree for the kinds that delete themselves.
void RefDynamicArrayOfRValue::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void RefDynamicArrayOfRValue::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  QZObjectBase::FreeDeferred(keepMap, record);
  for (int32_t i = 0; i < m_length; ++i) {
    RValue* element = &m_items[i];
    uint32_t kind = RValue_Kind(element);
    // Only the main thread may release strings and arrays: the record
    // carries them there; the block stays until the array is deleted.
    if (record && (kind == RVK_STRING || kind == RVK_ARRAY))
      GC_DeferralRecord_Push(record, element, false);
    else
      RValue_SetUndefined(element);
  }
  m_length = 0;
  if (record)
    GC_DeferralRecord_AddArray(record, this);
  else
    delete this;
}

RefDynamicArrayOfRValue* Array_Create() { return new RefDynamicArrayOfRValue(); }

RefDynamicArrayOfRValue* Array_CloneForWrite(RefDynamicArrayOfRValue* source, int64_t owner) {
  if (!source) return nullptr;
  RefDynamicArrayOfRValue* copy = Array_Create();
  copy->m_owner = owner;
  Array_SetLength(copy, source->m_length);
  {
    GCRootScope root(copy);  // the holder the element copies report to
    for (int32_t i = 0; i < copy->m_length; ++i) RValue_CopyOver(&copy->m_items[i], &source->m_items[i]);
  }
  Array_DecRef(source);
  return copy;
}

void Array_Empty(RefDynamicArrayOfRValue* a) {
  for (int32_t i = 0; i < a->m_length; ++i) RValue_Release(&a->m_items[i]);
  a->m_length = 0;
}

namespace {
// Blocks of a few elements are never worth moving to save their slack.
constexpr int32_t kArrayKeptSlack = 16;

bool ArrayBlockTooLarge(int32_t capacity, int32_t length) {
  return capacity - length > kArrayKeptSlack && capacity / 4 > length;
}
}  // namespace

void Array_SetLength(RefDynamicArrayOfRValue* a, int32_t length) {
  if (length < 0) length = 0;
  // Lengths come from scripts: a block that no run could use is refused
  // before anything is allocated.
  if (length > ARRAY_MAX_LENGTH) {
    RuntimeError_Show("array size %d is too large", length);
    return;
  }
  int32_t old = a->m_length;
  for (int32_t i = length; i < old; ++i) RValue_SetUndefined(&a->m_items[i]);
  if (length == 0) {
    MemoryManager_Free(a->m_items);
    a->m_items = nullptr;
    a->m_length = 0;
    a->m_capacity = 0;
    return;
  }
  if (length > old && length <= a->m_capacity) {
    // Room left by an earlier growth: the new elements are zeroed as a
    // new block's would be.
    std::memset(static_cast<void*>(a->m_items + old), 0, static_cast<size_t>(length - old) * sizeof(RValue));
    a->m_length = length;
    return;
  }
  // A shrink keeps the block while it is at most four times the length, so
  // that a pop and the push after it move nothing; a block far larger is
  // given back down to half as much again as the length.
  if (length < old && !ArrayBlockTooLarge(a->m_capacity, length)) {
    a->m_length = length;
    return;
  }
  // An array that grows past its block gets room for half as many again, so
  // that filling one element past the end each time costs linear time; a
  // first block is exact.
  int64_t count = length;
  if (length > old && old > 0) {
    int64_t roomy = static_cast<int64_t>(a->m_capacity) + a->m_capacity / 2;
    if (roomy > count) count = roomy < ARRAY_MAX_LENGTH ? roomy : ARRAY_MAX_LENGTH;
  } else if (length < old) {
    count = static_cast<int64_t>(length) + length / 2;
  }
  auto bytes = static_cast<size_t>(count) * sizeof(RValue);
  auto* items = static_cast<RValue*>(MemoryManager_Realloc(a->m_items, bytes, __FILE__, __LINE__));
  if (!items) return;  // the failure handler has spoken; the array is unchanged
  if (length > old) std::memset(static_cast<void*>(items + old), 0, static_cast<size_t>(length - old) * sizeof(RValue));
  a->m_items = items;
  a->m_length = length;
  a->m_capacity = static_cast<int32_t>(count);
}

void RValue_SetArray(RValue* v, RefDynamicArrayOfRValue* a) {
  RValue_Release(v);
  v->arr = a;
  v->flags = 0;
  v->kind = RVK_ARRAY;
}

namespace {
// What an out-of-range read hands back while errors are suppressed: a real
// 0.0, rewritten before every use so that nothing a caller left there lasts.
RValue s_outOfRangeItem;

RValue* OutOfRangeItem() {
  s_outOfRangeItem = RValue_MakeReal(0.0);
  return &s_outOfRangeItem;
}
}  // namespace

RValue* RValue_ArrayItem(RValue* value, int32_t i) {
  if (RValue_Kind(value) != RVK_ARRAY || !value->arr) {
    RuntimeError_Show("trying to index variable that is not an array");
    return value;
  }
  RefDynamicArrayOfRValue* a = value->arr;
  Array_StampOwner(a);
  if (i >= 0 && i < a->m_length) return &a->m_items[i];
  RuntimeError_Show("index out of bounds request %d maximum size is %d", i, a->m_length);
  return OutOfRangeItem();
}

RValue* Array_ItemPtr(RValue* value, int32_t i) {
  uint32_t kind = RValue_Kind(value);
  if (kind == RVK_ARRAY && value->arr && i >= 0 && i < value->arr->m_length) return &value->arr->m_items[i];
  if (kind == RVK_UNSET) RuntimeError_Show("ARRAY argument is unset");
  return nullptr;
}
