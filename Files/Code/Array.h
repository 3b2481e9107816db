// Script arrays: garbage-collected objects shared by pointer. A reference
// count and an owner stamp together decide when a write must copy the array
// first, so an array passed around keeps value semantics for its writer.
// The count never decides the array's lifetime: the collector does.
//
// The slot operations below are how compiled code, the bytecode machine,
// variable access and builtins read and write values that may be arrays or
// native property objects.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

inline constexpr uint32_t ARRAY_FLAG_IMMUTABLE = 1;
// The longest array: its element block stays below 2 GiB.
inline constexpr int32_t ARRAY_MAX_LENGTH = 0x7FFFFFFF / 16;
// The array index that means "no index" in every variable access.
inline constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;

class RefDynamicArrayOfRValue : public QZObjectBase {
 public:
  // Registers with the collector; refs 1, no items, no owner.
  RefDynamicArrayOfRValue();
  // Releases every element, sets it undefined, then frees the block.
  ~RefDynamicArrayOfRValue() override;

  // Base marking, then every element's payload.
  bool Mark(uint32_t* bitmap, int bits) override;
  // Clears its weak references, releases the base contents, then deletes
  // itself (the destructor releases the elements).
  void Free(bool keepMap) override;
  // With a record (the worker, or a sweep on the main thread): string and
  // array elements and the array itself go to the record, for the flush to
  // release and delete once no freed value can still hold the array.
  // Without a record the elements are released and the array deleted at once.
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  int32_t m_refs = 1;
  uint32_t m_arrayFlags = 0;
  RValue* m_items = nullptr;  // m_length values (room for m_capacity), null until the first element
  int64_t m_owner = 0;        // 0 = no owner yet
  int32_t m_length = 0;
  int32_t m_capacity = 0;     // values the block has room for; those past m_length hold nothing
};

// The last failed element access, for the readers that report it.
struct CArrayIndexError {
  uint8_t set;
  int32_t index;
  int32_t index2;   // always 0 here
  int32_t length;
  int32_t length2;  // always -1 here
};

// The current owner stamp; compiled code sets it to its self at entry.
extern int64_t g_ArrayOwner;
extern CArrayIndexError g_ArrayIndexError;
// The object whose slot a slot read works on (set by the variable readers).
extern QZObjectBase* g_SlotReadHolder;
// The array holding the element handed out by the last reference read.
extern RefDynamicArrayOfRValue* g_ReferencedArray;

// --- the record ---
RefDynamicArrayOfRValue* Array_Create();
inline void Array_IncRef(RefDynamicArrayOfRValue* a) { ++a->m_refs; }
inline void Array_DecRef(RefDynamicArrayOfRValue* a) { --a->m_refs; }
inline int32_t Array_GetLength(const RefDynamicArrayOfRValue* a) { return a->m_length; }
// No bounds check.
inline RValue* Array_GetItem(RefDynamicArrayOfRValue* a, int32_t i) { return &a->m_items[i]; }
// An array without an owner takes the current one; returns the stamp.
inline int64_t Array_StampOwner(RefDynamicArrayOfRValue* a) {
  if (a->m_owner == 0) a->m_owner = g_ArrayOwner;
  return a->m_owner;
}
// The copy a write makes of a shared array: refs 1, the given owner, every
// element shared. The source loses the reference that moves to the copy.
RefDynamicArrayOfRValue* Array_CloneForWrite(RefDynamicArrayOfRValue* source, int64_t owner);
// Sets the length, releasing elements cut off; new elements are zero bytes,
// which read as the real 0.0. A length above ARRAY_MAX_LENGTH raises
// "array size %d is too large" and leaves the array as it was. The block is
// kept on a shrink unless it is far larger than the new length (length 0
// frees it), so that alternating growth and shrinkage costs O(1) a step.
void Array_SetLength(RefDynamicArrayOfRValue* a, int32_t length);
// Length 0, every element released; the block stays for the next growth
// (an array kept for reuse).
void Array_Empty(RefDynamicArrayOfRValue* a);
// Makes v an array value holding a (taking over the reference Array_Create gave).
void RValue_SetArray(RValue* v, RefDynamicArrayOfRValue* a);
// Element i read with no self (a property element reads through its getter);
// out is released first. False when i is outside the array.
bool Array_ReadElement(RefDynamicArrayOfRValue* a, int32_t i, RValue* out);

// --- values and slots ---
// Element i of an array value, for reading. Raises on a non-array or an
// index outside the array; then returns readable storage.
RValue* RValue_ArrayItem(RValue* value, int32_t i);
// Element i of an array value, or null.
RValue* Array_ItemPtr(RValue* value, int32_t i);
// Reads a slot, or element index of the array in it, into out. With
// makeReference, out becomes a pointer to the element (the caller writes
// through it); with grow too, the array grows to hold it and is copied first
// when another owner stamped it. False (out = 0.0, index error recorded)
// when the index is outside the array.
bool Variable_GetSlotValue(RValue* out, RValue* slot, QZObjectBase* self, int32_t index, bool makeReference,
                           bool grow);
// Writes value into the slot, or into element index of the array in it,
// copying the array first when it is shared with another owner.
void Variable_SetSlotValue(RValue* slot, RValue* value, QZObjectBase* self, int32_t index);
// Writes element index of an array value in place (no copy-on-write).
// Returns the array's length; a negative index writes nothing.
int32_t Array_SetElement(RValue* arrayValue, RValue* value, QZObjectBase* self, int32_t index);
// Stores into one slot; a property object in it receives value and index
// through its setter.
void Variable_StoreSlot(RValue* slot, RValue* value, QZObjectBase* self, int32_t index);
