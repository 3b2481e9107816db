// The slot operations: reads and writes of a slot that may hold an array or
// a native property object, with copy-on-write, growth and the index error.
#include <cstdint>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"

namespace {

bool HoldsArray(const RValue* v) { return RValue_Kind(v) == RVK_ARRAY; }

void RecordIndexError(int32_t index, int32_t length) { g_ArrayIndexError = {1, index, 0, length, -1}; }

// Replaces whatever the slot held by a new empty array.
RefDynamicArrayOfRValue* MakeArrayIn(RValue* slot) {
  RefDynamicArrayOfRValue* a = Array_Create();
  RValue_SetArray(slot, a);
  return a;
}

// Grows a to index + 1 elements. When *value lies inside the old block (an
// element of this very array) it is moved along with the block. The largest
// index has no length to grow to; it stays out of range.
void GrowFor(RefDynamicArrayOfRValue* a, int32_t index, RValue** value) {
  if (index < a->m_length || index == INT32_MAX) return;
  // Addresses compared as integers: the value may lie in any other storage.
  const auto start = reinterpret_cast<uintptr_t>(a->m_items);
  const auto end = start + static_cast<uintptr_t>(a->m_length) * sizeof(RValue);
  const auto where = value ? reinterpret_cast<uintptr_t>(*value) : 0;
  const bool inside = a->m_items && where >= start && where < end;
  Array_SetLength(a, index + 1);
  if (inside) *value = a->m_items + (where - start) / sizeof(RValue);
}

// Immutable check, growth, and the store of element index (steps shared by
// the slot write and Array_SetElement).
void WriteElement(RefDynamicArrayOfRValue* a, RValue* value, QZObjectBase* self, int32_t index) {
  // The report throws; only while errors are collected does the write go on.
  if (a->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) RuntimeError_Show("Unable to write to immutable array");
  GrowFor(a, index, &value);
  if (index < 0 || index >= a->m_length) {
    RecordIndexError(index, a->m_length);
    return;
  }
  GCRootScope root(a);
  Variable_StoreSlot(&a->m_items[index], value, self, index);
}

QZObjectBase* ReadHolder() { return g_SlotReadHolder ? g_SlotReadHolder : g_GlobalObject; }

// The element read of an array (possibly null) at index; steps 4 to 7 of
// the slot read.
bool ReadFromArray(RValue* out, RValue* slot, RefDynamicArrayOfRValue* a, QZObjectBase* self, int32_t index,
                   bool makeReference, bool grow) {
  if (a) Array_StampOwner(a);
  if (a && index >= 0) {
    if (makeReference && grow) {
      // Copy before growing, so that the other owner's array keeps its length.
      if (a->m_owner != g_ArrayOwner) {
        a = Array_CloneForWrite(a, g_ArrayOwner);
        slot->arr = a;
        GC_WriteBarrier(ReadHolder(), a);
      }
      GrowFor(a, index, nullptr);
    }
    if (index < a->m_length) {
      RValue* e = &a->m_items[index];
      if (makeReference) {
        if (!HoldsArray(e)) {
          RefDynamicArrayOfRValue* inner = MakeArrayIn(e);
          GC_WriteBarrier(a, inner);
        }
        RValue_Release(out);
        out->ptr = e;
        out->flags = RVF_REFERENCE;
        out->kind = RVK_PTR;
        g_ReferencedArray = a;
        return true;
      }
      if (QZObjectBase* property = Property_FromValue(e)) {
        Property_CallGetter(property, out, self, index);
        return true;
      }
      RValue_Assign(out, e);
      return true;
    }
  }
  RecordIndexError(index, a ? a->m_length : 0);
  RValue_SetReal(out, 0.0);
  return false;
}

}  // namespace

bool Array_ReadElement(RefDynamicArrayOfRValue* a, int32_t i, RValue* out) {
  g_ReferencedArray = nullptr;
  if (!a || i < 0 || i >= a->m_length) return false;
  RValue* e = &a->m_items[i];
  if (QZObjectBase* property = Property_FromValue(e))
    Property_CallGetter(property, out, nullptr, i);
  else
    RValue_Assign(out, e);
  return true;
}

bool Variable_GetSlotValue(RValue* out, RValue* slot, QZObjectBase* self, int32_t index, bool makeReference,
                           bool grow) {
  g_ReferencedArray = nullptr;
  const bool hasIndex = index != ARRAY_INDEX_NONE;
  if (HoldsArray(slot) && !hasIndex) {
    if (slot->arr) Array_StampOwner(slot->arr);
    RValue_Assign(out, slot);
    return true;
  }
  if (!HoldsArray(slot) && hasIndex && makeReference) {
    RefDynamicArrayOfRValue* a = MakeArrayIn(slot);
    GC_WriteBarrier(ReadHolder(), a);
  }
  if (!HoldsArray(slot)) {
    QZObjectBase* property = Property_FromValue(slot);
    if (hasIndex && !property) RuntimeError_Show("trying to index a variable which is not an array");
    if (property)
      Property_CallGetter(property, out, self, index);
    else
      RValue_Assign(out, slot);
    return true;
  }
  return ReadFromArray(out, slot, slot->arr, self, index, makeReference, grow);
}

void Variable_SetSlotValue(RValue* slot, RValue* value, QZObjectBase* self, int32_t index) {
  const bool hasIndex = index != ARRAY_INDEX_NONE;
  if ((!hasIndex && !HoldsArray(slot)) || Property_FromValue(slot)) {
    Variable_StoreSlot(slot, value, self, index);
    return;
  }
  if (!hasIndex) {
    if (HoldsArray(value) && value->arr) Array_StampOwner(value->arr);
    RValue_Assign(slot, value);
    return;
  }
  // A value that is the slot itself must survive the slot becoming an array.
  ScopedRValue saved;
  if (value == slot) {
    RValue_CopyConstruct(saved.value(), value);
    value = saved.value();
  }
  RefDynamicArrayOfRValue* a = HoldsArray(slot) ? slot->arr : nullptr;
  if (a) {
    if (a->m_owner != g_ArrayOwner && a->m_refs != 1) {
      a = Array_CloneForWrite(a, g_ArrayOwner);
      slot->arr = a;
      GC_WriteBarrier(GC_TopRoot(), a);
    }
  } else {
    a = MakeArrayIn(slot);
    GC_WriteBarrier(GC_TopRoot(), a);
  }
  Array_StampOwner(a);
  WriteElement(a, value, self, index);
}

int32_t Array_SetElement(RValue* arrayValue, RValue* value, QZObjectBase* self, int32_t index) {
  if (!HoldsArray(arrayValue) || !arrayValue->arr) return 0;
  RefDynamicArrayOfRValue* a = arrayValue->arr;
  WriteElement(a, value, self, index);
  return a->m_length;
}

void Variable_StoreSlot(RValue* slot, RValue* value, QZObjectBase* self, int32_t index) {
  if (QZObjectBase* property = Property_FromValue(slot)) {
    Property_CallSetter(property, value, self, index);
    return;
  }
  if (slot != value) RValue_Assign(slot, value);
}
