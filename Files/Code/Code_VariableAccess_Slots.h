// Shared steps of the variable-access routines: finding a holder's slot
// for an id, and the slot read with the holder recorded.
#pragma once

#include <cstdint>

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"

// The object's own cell for id. A flat slot array holds the ids below its
// capacity; other ids live in the variable map, as for access by name.
// Without create, null when there is none (and no map is made).
inline RValue* VariableSlot_Own(QZObjectBase* object, int id, bool create) {
  if (!object) return nullptr;
  if (object->m_slots && id >= 0 && static_cast<uint32_t>(id) < object->m_slotCapacity) return &object->m_slots[id];
  if (create) return object->FindOrAllocSlot(id);
  return object->m_variableMap ? object->FindSlot(id) : nullptr;
}

// The own cell, else the prototype's (nothing is created).
inline RValue* VariableSlot_OwnOrInherited(QZObjectBase* object, int id) {
  if (RValue* own = VariableSlot_Own(object, id, false)) return own;
  return VariableSlot_Own(object->m_prototype, id, false);
}

// Makes a new own cell of id holding a new empty array.
inline RValue* VariableSlot_NewArray(QZObjectBase* object, int id) {
  RValue* slot = VariableSlot_Own(object, id, true);
  RefDynamicArrayOfRValue* array = Array_Create();
  RValue_SetArray(slot, array);
  GC_WriteBarrier(object, array);
  return slot;
}

// Variable_GetSlotValue with the holder recorded for the read; create
// asks for a reference to the element.
inline bool VariableSlot_Read(QZObjectBase* holder, RValue* slot, int32_t index, RValue* out, bool create, bool grow) {
  g_SlotReadHolder = holder;
  struct Clear {
    ~Clear() { g_SlotReadHolder = nullptr; }
  } clear;
  return Variable_GetSlotValue(out, slot, holder, index, create, grow);
}

// out becomes unset (its old value released).
inline void VariableSlot_Unset(RValue* out) {
  RValue_Release(out);
  *out = RValue_MakeUnset();
}

// The self of the code the bytecode machine runs, or null.
QZObjectBase* VariableAccess_RunningSelf();

// The instance module's message name of an object index: "<undefined>" when none.
const char* VariableAccess_ObjectName(int32_t objectIndex);
// Forgets the index error and the missing instance of an earlier read, so
// that a report describes the read that failed.
void VariableAccess_ClearFailure();
// Reports the failed read of a target: the index error, the missing
// instance, or "Variable Get".
void VariableAccess_ReportReadFailure(int32_t target, int id, int32_t index);

// The globalvar flag table for the save and load of globals: the bytes, and
// a resize to count bytes (0 frees the table; new bytes are not cleared).
uint8_t* VariableAccess_GlobalVarFlags();
void VariableAccess_ResizeGlobalVarFlags(int32_t count);
