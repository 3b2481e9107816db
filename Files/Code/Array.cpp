#include "Files/Code/Array.h"

#include <cstring>

#include "Files/GC/GC.h"
#include "Platform/MemoryManager/MemoryManager.h"

int64_t g_ArrayOwner = 0;

RefDynamicArrayOfRValue::RefDynamicArrayOfRValue() : QZObjectBase(0, RVK_UNSET) { m_objectKind = OBJECT_KIND_ARRAY; }

RefDynamicArrayOfRValue::~RefDynamicArrayOfRValue() {
  for (int32_t i = 0; i < m_length; ++i) RValue_SetUndefined(&m_items[i]);
  MemoryManager_Free(m_items);
  m_items = nullptr;
  m_length = 0;
}

RefDynamicArrayOfRValue* Array_Create() { return new RefDynamicArrayOfRValue(); }

void Array_SetLength(RefDynamicArrayOfRValue* a, int32_t length) {
  if (length < 0) length = 0;
  for (int32_t i = length; i < a->m_length; ++i) RValue_Release(&a->m_items[i]);
  auto bytes = static_cast<size_t>(length) * sizeof(RValue);
  a->m_items = static_cast<RValue*>(MemoryManager_Realloc(a->m_items, bytes, __FILE__, __LINE__));
  // Realloc zero-fills what it adds: zero bytes read as the real 0.0.
  a->m_length = a->m_items ? length : 0;
}

bool Array_ReadElement(RefDynamicArrayOfRValue* a, int32_t i, RValue* out) {
  if (!a || i < 0 || i >= a->m_length) return false;
  RValue_CopyConstruct(out, &a->m_items[i]);
  return true;
}

void RValue_SetArray(RValue* v, RefDynamicArrayOfRValue* a) {
  RValue_Release(v);
  v->arr = a;
  v->flags = 0;
  v->kind = RVK_ARRAY;
}
