// The global object's slots, the global scope chain and the globalvar flags.
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Javascript/JS_Call.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Serves variables of the global object, variables looked up along the chain of scope objects, and
// the table of globalvar flags. Chain access first finds the nearest scope whose slot holds a set
// value, then runs an accessor if the slot has one. When no scope has the variable, a read tries a
// function of that name and a write goes to the head scope. The flag table is a pointer and a
// count that change together.
constexpr uint32_t kFirstWriteFlags = RVF_ENUMERABLE | RVF_CONFIGURABLE | RVF_WRITABLE;

uint8_t* s_globalVarFlags = nullptr;
int32_t s_globalVarFlagCount = 0;

// With a chain head set, the global object is searched only if it is linked into that chain.
QZObjectBase* ScopeHead() { return g_ScopeChainHead ? g_ScopeChainHead : g_GlobalObject; }
QZObjectBase* NextScope(QZObjectBase* scope) { return scope->m_next; }

bool IsSet(const RValue* v) { return RValue_Kind(v) != RVK_UNSET; }

QZObjectBase* AccessorOf(const RValue* v) {
  return RValue_Kind(v) == RVK_OBJECT && v->obj && v->obj->m_objectKind == OBJECT_KIND_ACCESSOR ? v->obj : nullptr;
}

// Writes a slot keeping its property flags; a first write gets flags 7.
void WriteKeepingFlags(QZObjectBase* holder, RValue* slot, RValue* value, int32_t index) {
  GCRootScope root(holder);
  // Flags are taken before the write and put back after it, so whatever the write does to them is
  // undone.
  const uint32_t flags = IsSet(slot) ? slot->flags : kFirstWriteFlags;
  Variable_SetSlotValue(slot, value, holder, index);
  slot->flags = flags;
}

// The first scope object holding a set value for id, and that slot.
QZObjectBase* FindInScopeChain(int id, RValue** slot) {
  for (QZObjectBase* scope = ScopeHead(); scope; scope = NextScope(scope)) {
    // Passing true makes a missing slot, so a search leaves unset slots in the scopes it passes.
    // That is why the test is for a set value and not for a null slot.
    RValue* cell = VariableSlot_Own(scope, id, true);
    if (IsSet(cell)) {
      *slot = cell;
      return scope;
    }
  }
  *slot = nullptr;
  return nullptr;
}

// A global that holds nothing yet and is named like a function reads as a
// method value of that function; true when it made one.
bool ReadFunctionOfName(int id, RValue* out) {
  int function = -1;
  if (!Function_Find(Code_Variable_GetName(g_GlobalObject, 0, id), &function)) return false;
  return Method_CreateFromIndex(out, function, nullptr);
}

}  // namespace

bool Variable_GetGlobal(int slotNumber, int32_t index, RValue* out, bool makeArray, bool grow) {
  QZObjectBase* global = g_GlobalObject;
  if (!global) return false;
  RValue* slot = VariableSlot_Own(global, slotNumber, true);
  // Any value that is not an array is replaced: a global holding 5 becomes an empty array and the
  // 5 is lost.
  if (makeArray && RValue_Kind(slot) != RVK_ARRAY) {
    RefDynamicArrayOfRValue* array = Array_Create();
    RValue_SetArray(slot, array);
    // Tells the collector that the global object now refers to the new array.
    GC_WriteBarrier(global, array);
  }
  const bool read = VariableSlot_Read(global, slot, index, out, makeArray, grow);
  // The test is on out, not on the read's result, so a function name can turn a failed read into a
  // success.
  if (RValue_Kind(out) == RVK_UNSET && ReadFunctionOfName(slotNumber, out)) return true;
  return read;
}

void Variable_SetGlobal(int slotNumber, int32_t index, RValue* value) {
  QZObjectBase* global = g_GlobalObject;
  if (!global) return;
  WriteKeepingFlags(global, VariableSlot_Own(global, slotNumber, true), value, index);
}

bool Variable_GetFromScopeChain(int id, int32_t index, RValue* out) {
  VariableSlot_Unset(out);
  RValue* slot;
  QZObjectBase* scope = FindInScopeChain(id, &slot);
  if (!scope) return ReadFunctionOfName(id, out);
  // The result is ignored because IsSet(out) decides at the end, after a getter may have replaced
  // the value.
  VariableSlot_Read(scope, slot, index, out, false, false);
  if (AccessorOf(out)) {
    const RValue accessor = *out;  // an object value: nothing to count
    ScopedRValue value;
    // A getter that stores nothing therefore reads as undefined.
    RValue_SetUndefined(value.value());
    JS_CallGetter(scope, value.value(), &accessor);
    RValue_Assign(out, value.value());
  }
  return IsSet(out);
}

void Variable_SetOnScopeChain(int id, int32_t index, RValue* value) {
  RValue* slot;
  QZObjectBase* scope = FindInScopeChain(id, &slot);
  if (!scope) {
    // A variable unknown to the whole chain is made in the head scope, which is the global object
    // only when no chain is set.
    scope = ScopeHead();
    if (!scope) return;
    slot = VariableSlot_Own(scope, id, true);
  }
  // The setter takes the value and the slot keeps its accessor, so the variable stays a property.
  if (AccessorOf(slot)) {
    const RValue accessor = *slot;
    JS_CallSetter(scope, value, &accessor);
    return;
  }
  WriteKeepingFlags(scope, slot, value, index);
}

bool Variable_DeleteFromScopeChain(int id, int32_t index) {
  RValue* slot;
  QZObjectBase* scope = FindInScopeChain(id, &slot);
  // Deleting a variable that no scope holds counts as success.
  if (!scope) return true;
  if (!(slot->flags & RVF_CONFIGURABLE)) return false;
  GCRootScope root(scope);
  // The slot itself stays. Once it is unset, FindInScopeChain passes over it and a later write
  // gives it fresh flags.
  RValue unset = RValue_MakeUnset();
  Variable_SetSlotValue(slot, &unset, scope, index);
  return true;
}

uint8_t Variable_IsGlobalVar(int id) {
  // Widening to 64 bits keeps the subtraction from overflowing for very negative ids. Id 100003
  // gives flag 3; with 10000 flags, id 110000 gives 10000, which is outside and answers 0.
  const int64_t n = static_cast<int64_t>(id) - VARIABLE_ID_USER_BASE;
  return n >= 0 && n < s_globalVarFlagCount ? s_globalVarFlags[n] : 0;
}

void Variable_InitGlobalVarFlags() {
  // Releases an earlier table, so calling this again does not leak it.
  Variable_FreeGlobalVarFlags();
  s_globalVarFlags = static_cast<uint8_t*>(QZ_ALLOC(GLOBALVAR_FLAG_COUNT));
  s_globalVarFlagCount = GLOBALVAR_FLAG_COUNT;
}

void Variable_FreeGlobalVarFlags() {
  MemoryManager_Free(s_globalVarFlags);
  s_globalVarFlags = nullptr;
  // With the count at 0, Variable_IsGlobalVar answers 0 without touching the freed table.
  s_globalVarFlagCount = 0;
}

int32_t Variable_GlobalVarFlagCount() { return s_globalVarFlagCount; }

// This is the table itself, not a copy; the pointer is stale after a resize, a new init or a free.
uint8_t* VariableAccess_GlobalVarFlags() { return s_globalVarFlags; }

void VariableAccess_ResizeGlobalVarFlags(int32_t count) {
  if (count <= 0) {
    Variable_FreeGlobalVarFlags();
    return;
  }
  s_globalVarFlags = static_cast<uint8_t*>(QZ_REALLOC(s_globalVarFlags, static_cast<size_t>(count)));
  s_globalVarFlagCount = count;
}
