// Script arrays: garbage-collected objects shared by pointer. A reference
// count and an owner stamp together decide when a write must copy the array
// first, so an array passed around keeps value semantics for its writer.
//
// This is the record's first form: creation, counts, owner stamps and
// element reads. Writes, growth and copy-on-write grow here.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

inline constexpr uint32_t ARRAY_FLAG_IMMUTABLE = 1;

class RefDynamicArrayOfRValue : public QZObjectBase {
 public:
  RefDynamicArrayOfRValue();
  // Releases every element, then the block.
  ~RefDynamicArrayOfRValue() override;

  int32_t m_refs = 1;
  uint32_t m_arrayFlags = 0;
  RValue* m_items = nullptr;  // exactly m_length values, null until the first element
  int64_t m_owner = 0;        // 0 = no owner yet
  int32_t m_length = 0;
};

// The current owner stamp; compiled code sets it to its self at entry.
extern int64_t g_ArrayOwner;

RefDynamicArrayOfRValue* Array_Create();
inline void Array_IncRef(RefDynamicArrayOfRValue* a) { ++a->m_refs; }
inline void Array_DecRef(RefDynamicArrayOfRValue* a) { --a->m_refs; }
inline int32_t Array_GetLength(const RefDynamicArrayOfRValue* a) { return a->m_length; }
inline RValue* Array_GetItem(RefDynamicArrayOfRValue* a, int32_t i) { return &a->m_items[i]; }
// An array without an owner takes the current one; returns the stamp.
inline int64_t Array_StampOwner(RefDynamicArrayOfRValue* a) {
  if (a->m_owner == 0) a->m_owner = g_ArrayOwner;
  return a->m_owner;
}
// Sets the length, keeping the elements that remain; new elements read as 0.
void Array_SetLength(RefDynamicArrayOfRValue* a, int32_t length);
// Copies element i into out (storage holding no value); false when i is out of range.
bool Array_ReadElement(RefDynamicArrayOfRValue* a, int32_t i, RValue* out);
// Makes v an array value holding a (one reference, taken from Array_Create).
void RValue_SetArray(RValue* v, RefDynamicArrayOfRValue* a);
