// The bytecode machine's variable instructions: push and pop of variables by
// instance type, the local, global and built-in pushes, and the prepared
// local store.
#include <cstdio>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Code/ValueText.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Code/VM/VM_Locals.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace {

// Negative instance types name places rather than instances, and Read, Store and Delete switch on
// them. Numbers from 0 up are object indexes or instance ids, which go to the target lookups in
// the default branches.
constexpr int32_t kInstanceSelf = -1;
constexpr int32_t kInstanceOther = -2;
constexpr int32_t kInstanceNoone = -4;
constexpr int32_t kInstanceGlobal = -5;
constexpr int32_t kInstanceBuiltin = -6;
constexpr int32_t kInstanceLocal = -7;
constexpr int32_t kInstanceLocalThenSelf = -8;
constexpr int32_t kInstanceStacktop = -9;
constexpr int32_t kInstanceArrayStyle = -10;
constexpr int32_t kInstanceScopeChain = -11;
constexpr int32_t kInstanceLocalChain = -12;
constexpr int32_t kInstanceArgument = -13;
constexpr int32_t kInstanceNone = -14;
constexpr int32_t kInstanceArgumentVars = -15;
constexpr int32_t kInstanceStatic = -16;

// A decoded variable reference with its stack operands.
struct CVarRef {
  // The low 27 bits of the operand, or -1 when the instruction carries no operand.
  int32_t id;
  int32_t instance;
  // VM_NO_INDEX when the reference names the whole variable.
  int32_t index;
  bool makeReference;  // bit 28
  bool grow;           // bits 31 and 28 together
  // This and key hold the references their stack entries held. Once Decode has run,
  // ReleaseOperands gives them up, and the stack bytes must not be released as well.
  RValue target;       // -9: the target value; -10: the container
  RValue key;          // -10: the key value
  uint8_t* after;      // the stack pointer past every operand
};

RValue Undefined() {
  RValue v{};
  v.kind = RVK_UNDEFINED;
  return v;
}

// Decodes the reference and takes its operands from sp.
CVarRef Decode(uint32_t word, const uint8_t* operand, uint8_t* sp) {
  // The operands lie in a fixed order from the top: index, instance, then the target (with its key
  // 16 bytes further). Each is there only if the bits say so, so the steps below cannot be
  // reordered. sp is a copy; the caller learns the new top from after.
  CVarRef ref{};
  uint32_t bits = (word & VM_OPERAND_BIT) ? VM_Load<uint32_t>(operand) : 0xA0000000u | 0x07FFFFFFu;
  ref.id = (word & VM_OPERAND_BIT) ? static_cast<int32_t>(bits & 0x07FFFFFF) : -1;
  ref.makeReference = (bits & 0x10000000) != 0;
  ref.grow = (bits & 0x90000000) == 0x90000000;
  // Bit 31 clear means an index was pushed; bits 31 and 28 together mean one was pushed as well.
  // So 0x20000005 is id 5 with an index, 0xA0000005 is id 5 without, and 0xB0000005 is id 5 with
  // an index and grow set.
  bool hasIndex = !(bits & 0x80000000) || ref.grow;
  ref.index = VM_NO_INDEX;
  if (hasIndex) {
    ref.index = VM_Load<int32_t>(sp);
    sp += 4;
  }
  if (bits & 0x20000000) {
    ref.instance = VM_Immediate(word);
  } else {
    ref.instance = VM_Load<int32_t>(sp);
    sp += 4;
  }
  // Bit 30 lifts a small number into the range from 100000: 5 becomes 100005. It has to come
  // before the tests for -9 and -10, which must see the final number.
  if (bits & 0x40000000) ref.instance += 100000;
  if (ref.instance == kInstanceStacktop) {
    ref.target = VM_LoadValue(sp);
    sp += 16;
  } else if (ref.instance == kInstanceArrayStyle) {
    ref.target = VM_LoadValue(sp);
    ref.key = VM_LoadValue(sp + 16);
    sp += 32;
  }
  ref.after = sp;
  return ref;
}

// Only -9 and -10 took values from the stack, so the test relies on instance being unchanged since
// Decode. Both the normal and the thrown way out of an access come through here.
void ReleaseOperands(CVarRef* ref) {
  if (ref->instance == kInstanceStacktop) RValue_Release(&ref->target);
  if (ref->instance == kInstanceArrayStyle) {
    RValue_Release(&ref->target);
    RValue_Release(&ref->key);
  }
}

// For messages only; the result is never null, so it can go straight to a %s.
const char* VariableName(VMFrame* frame, const CVarRef& ref) {
  const char* name = Code_Variable_GetName(frame->self, ref.instance, ref.id);
  return name ? name : "<unknown variable>";
}

// A script error thrown inside an access leaves the instruction at once,
// before anything reports a failure of its own over it: the loop takes the
// travelling value to its catch.
struct CThrownInAccess {};
// The exception is caught in PushVariable and PopVariable, which release what the access held.
// When nothing is unwinding this returns, and the caller goes on to its own error.
void LeaveIfThrown() {
  if (g_VMUnwinding) throw CThrownInAccess{};
}

// A key's text for array-style access; a conversion that throws leaves.
void KeyText(VMFrame* frame, const RValue* key, RValue* name) {
  if (JS_ToString(name, key) == JS_STATUS_DONE) return;
  // Released first, since both ways out below skip the caller's own release.
  RValue_Release(name);
  LeaveIfThrown();
  VM_Error(frame, "could not convert array-style access key to a string");
}

// Reads throw a ReferenceError for an unset target, a TypeError for any
// other; stores a TypeError always.
[[noreturn]] void Unresolved(VMFrame* frame, const CVarRef& ref, const RValue* target, bool store = false) {
  // Long names are cut to fit by snprintf, here and in the other message buffers.
  char message[2048];
  std::snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.",
                Variable_TargetTypeName(frame->self, frame->other, ref.instance), VariableName(frame, ref), ref.id,
                ref.index);
  // An object kind with a null pointer also ends here, and counts as a TypeError because its kind
  // is not unset.
  if (RValue_Kind(target) == RVK_UNSET && !store)
    JS_ThrowReferenceError(message);
  else
    JS_ThrowTypeError(message);
  LeaveIfThrown();
  VM_Error(frame, "%s", message);
}

// The built-in scope's ids that belong to self: the instance variables
// (below argument_relative, the first global-style one), which self's own
// access routes to the table when self is an instance, and ids past the
// built-in space.
bool IsSelfVariable(int32_t id) { return id < g_BuiltinInstanceVariableCount || id >= BUILTIN_VARIABLE_ID_LIMIT; }

// Self for the global-style variables' accessors, which read no instance:
// null unless self is one.
CInstance* SelfInstance(const VMFrame* frame) {
  QZObjectBase* self = frame->self;
  return self && self->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

// The kinds RValue_ToInt32 may turn into an object index or instance id. Strings are among them
// for reads; the -9 store leaves them out with a test of its own.
bool IsNumberLike(uint32_t kind) {
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL || kind == RVK_STRING;
}

// The place -15 names: `argument`[index] is argument number index itself;
// argumentN is argument N, its element [index] when there is an index.
// False for ids below `argument`; a null slot past the call's arguments.
struct CArgumentPlace {
  // Null when the call was given no such argument.
  RValue* slot;
  // The index inside the argument's own value, or VM_NO_INDEX for the whole of it.
  int32_t element;
};
// The two ids are looked up once, at the first call, and kept. If argument0 had id 200, id 202
// with index 4 would give argument 2, element 4, while `argument` with index 3 gives argument 3
// and no element.
bool ArgumentVariable(const CVarRef& ref, CArgumentPlace* place) {
  static const int argumentId = Variable_BuiltIn_Find("argument");
  static const int argument0Id = Variable_BuiltIn_Find("argument0");
  int32_t number;
  place->element = VM_NO_INDEX;
  if (ref.id == argumentId) {
    number = ref.index;
  } else if (argument0Id >= 0 && ref.id >= argument0Id) {
    // There is no upper limit on the id: one far above argument0 gives a number past the argument
    // count, so the result is still true, with a null slot.
    number = ref.id - argument0Id;
    place->element = ref.index;
  } else {
    return false;
  }
  place->slot = number >= 0 && number < g_VMArgCount ? &g_VMArgs[number] : nullptr;
  return true;
}

// -13: an argument of this call (depth 0) or of an enclosing scope.
RValue* ScopeArgument(VMFrame* frame, int32_t id) {
  // The low byte is the argument's number and the next byte the depth: 0x0102 is argument 2 of the
  // scope one step out.
  int32_t number = id & 0xFF, depth = (id >> 8) & 0xFF;
  if (depth == 0) return number < g_VMArgCount ? &g_VMArgs[number] : nullptr;
  QZObjectBase* scope = frame->locals;
  // Each depth is one step along m_next from this call's locals; a chain that ends early gives
  // null.
  for (int32_t d = 0; d < depth && scope; ++d) scope = scope->m_next;
  if (!scope) return nullptr;
  // Slot 0 of an enclosing scope must hold an object whose slots are that call's arguments,
  // numbered from 0. Anything else in it gives null, which a read turns into undefined and a store
  // into an error.
  RValue* arguments = VM_LocalSlot(scope, 0, false);
  if (!arguments || RValue_Kind(arguments) != RVK_OBJECT || !arguments->obj) return nullptr;
  return VM_LocalSlot(arguments->obj, number, false);
}

// Statics live in the slots of the running code's function object. A frame without code has none,
// and the callers test for null.
QZObjectBase* StaticObject(VMFrame* frame) { return frame->code ? CCode::GetFunctionObject(frame->code) : nullptr; }

// The element index of an array-style key: an int32 as it is, any other
// number truncated (a real's payload read as an int32 would be its low bits).
int32_t KeyIndex(const RValue* key) {
  return RValue_Kind(key) == RVK_INT32 ? key->i32 : RValue_ToInt32(key);
}

// The object an array-style container names: a struct itself, any other
// value as an object index or instance id.
QZObjectBase* ContainerObject(VMFrame* frame, const RValue& container) {
  if (RValue_Kind(&container) == RVK_OBJECT && container.obj) return container.obj;
  int32_t target = RValue_ToInt32(&container);
  QZObjectBase* object = Target_GetFirstInstance(frame->self, frame->other, target);
  // The callers use the result without a null test, so a missing object has to end here.
  if (!object) VM_Error(frame, "Unable to get object for index %d\n", target);
  return object;
}

// Reads the variable into out; false when the read failed (out of range, no
// instance), with noInstance set for the latter.
bool Read(VMFrame* frame, CVarRef& ref, RValue* out, bool* noInstance) {
  *noInstance = false;
  switch (ref.instance) {
    case kInstanceSelf:
    case kInstanceOther: {
      QZObjectBase* object = ref.instance == kInstanceSelf ? frame->self : frame->other;
      if (!object) {
        *noInstance = true;
        return false;
      }
      return Variable_GetFromObject(object, ref.id, ref.index, out, ref.makeReference, ref.grow);
    }
    case kInstanceGlobal:
      return Variable_GetGlobal(ref.id, ref.index, out, ref.makeReference, ref.grow);
    case kInstanceBuiltin:
      // The order matters: a declared global of this id wins, then self's variables, and only the
      // rest go to the built-in table. No reference is passed on for any of them, whatever bit 28
      // says.
      if (Variable_IsGlobalVar(ref.id)) return Variable_GetGlobal(ref.id, ref.index, out, false, false);
      if (IsSelfVariable(ref.id))
        return frame->self && Variable_GetFromObject(frame->self, ref.id, ref.index, out, false, false);
      return Variable_BuiltIn_Get(SelfInstance(frame), ref.id, ref.index, out);
    case kInstanceLocal: {
      RValue* slot = VM_LocalSlot(ref.makeReference ? VM_FrameLocals(frame) : frame->locals, ref.id, true);
      if (!slot) return true;  // unset
      // A reference to a local needs an array to refer to, so any other value is dropped for a new
      // one: a local holding 5 loses the 5 and becomes an empty array.
      if (ref.makeReference && RValue_Kind(slot) != RVK_ARRAY) {
        RValue_Release(slot);
        RValue_SetArray(slot, Array_Create());
        slot->flags = RVF_PLAIN_MEMBER;
        // Tells the collector that the locals object now refers to the new array, so it has to
        // follow the store into the slot.
        GC_WriteBarrier(frame->locals, slot->arr);
      }
      return Variable_GetSlotValue(out, slot, frame->self, ref.index, ref.makeReference, ref.grow);
    }
    case kInstanceLocalThenSelf: {
      // Only script variables have locals of their name.
      RValue* slot = ref.id >= VARIABLE_ID_USER_BASE ? VM_LocalSlot(frame->locals, ref.id, false) : nullptr;
      // An unset local does not hide self's variable of the same name; the read goes on to self.
      if (slot && RValue_Kind(slot) != RVK_UNSET)
        return Variable_GetSlotValue(out, slot, frame->self, ref.index, ref.makeReference, ref.grow);
      return frame->self && Variable_GetFromObject(frame->self, ref.id, ref.index, out, ref.makeReference, ref.grow);
    }
    case kInstanceLocalChain:
      // Goes from the innermost scope outwards and stops at the first slot that is set, so an
      // inner local hides an outer one. If none is set, out stays unset and the read still counts
      // as done.
      for (QZObjectBase* scope = frame->locals; scope; scope = scope->m_next) {
        RValue* slot = VM_LocalSlot(scope, ref.id, false);
        if (slot && RValue_Kind(slot) != RVK_UNSET)
          return Variable_GetSlotValue(out, slot, frame->self, ref.index, ref.makeReference, ref.grow);
      }
      return true;
    case kInstanceScopeChain:
      return Variable_GetFromScopeChain(ref.id, ref.index, out);
    case kInstanceArgument: {
      RValue* argument = ScopeArgument(frame, ref.id);
      // The whole argument is copied; ref.index plays no part. A missing one reads as undefined,
      // not unset, so PushVariable raises no "not set" error for it.
      RValue_CopyConstruct(out, argument ? argument : &g_UndefinedValue);
      return true;
    }
    case kInstanceArgumentVars: {
      CArgumentPlace place;
      if (!ArgumentVariable(ref, &place)) return false;
      if (!place.slot) {
        RValue_CopyConstruct(out, &g_UndefinedValue);
        return true;
      }
      // element is used here and not ref.index, which for `argument` has already been spent on
      // choosing the slot.
      return Variable_GetSlotValue(out, place.slot, frame->self, place.element, ref.makeReference, ref.grow);
    }
    case kInstanceNone:
      // out stays unset: pushed as it is in script object mode, an error otherwise.
      return true;
    case kInstanceStatic: {
      QZObjectBase* object = StaticObject(frame);
      if (!object) return true;
      RValue* slot = object->SlotAt(ref.id);
      // The owner passed along is the function object, where the locals pass self.
      if (slot) return Variable_GetSlotValue(out, slot, object, ref.index, ref.makeReference, ref.grow);
      // A static the function object lacks is looked for on self's prototype, and there only as a
      // plain read.
      return frame->self && frame->self->m_prototype &&
             Variable_GetFromObject(frame->self->m_prototype, ref.id, ref.index, out, false, false);
    }
    case kInstanceStacktop: {
      uint32_t kind = RValue_Kind(&ref.target);
      if (kind == RVK_OBJECT || kind == RVK_PTR) {
        if (!ref.target.obj) Unresolved(frame, ref, &ref.target);
        return Variable_GetFromObject(ref.target.obj, ref.id, ref.index, out, ref.makeReference, ref.grow);
      }
      if (kind == RVK_UNDEFINED || kind == RVK_UNSET) {
        // With this setting a read through an undefined or unset target gives undefined instead of
        // an error.
        if (g_VMBadRefsIgnore) {
          *out = Undefined();
          return true;
        }
        Unresolved(frame, ref, &ref.target);
      }
      if (IsNumberLike(kind)) {
        // The number is an object index or an instance id, and the first matching instance is
        // read. A string takes this way too, through its numeric value.
        int32_t target = RValue_ToInt32(&ref.target);
        QZObjectBase* instance = Target_GetFirstInstance(frame->self, frame->other, target);
        if (!instance) VM_Error(frame, "Unable to find instance for object index %d", target);
        return Variable_GetFromObject(instance, ref.id, ref.index, out, ref.makeReference, ref.grow);
      }
      // Any other kind (an array, say) has no number: its payload's low word
      // is taken as the object index.
      QZObjectBase* instance = Target_GetFirstInstance(frame->self, frame->other, ref.target.i32);
      if (!instance) VM_Error(frame, "Unable to get object for index %d\n", ref.target.i32);
      return Variable_GetFromObject(instance, ref.id, ref.index, out, ref.makeReference, ref.grow);
    }
    case kInstanceArrayStyle: {
      uint32_t kind = RValue_Kind(&ref.target);
      if (kind == RVK_ARRAY) {
        // A key of 2.7 reads item 2. A null item pointer is the range check; the length in the
        // message is taken apart from it and is 0 for a null array.
        int32_t i = KeyIndex(&ref.key);
        RValue* item = Array_ItemPtr(&ref.target, i);
        if (!item) VM_Error(frame, "Variable Index [%d] out of range [%d]", i, (ref.target.arr ? Array_GetLength(ref.target.arr) : 0));
        // The copy needs a reference of its own, because ReleaseOperands drops the container right
        // after the read.
        RValue_CopyConstruct(out, item);
      } else if (kind == RVK_UNDEFINED || kind == RVK_UNSET) {
        Unresolved(frame, ref, &ref.target);
      } else {
        QZObjectBase* object = ContainerObject(frame, ref.target);
        // An object of class "Array" takes the key as it is; other objects are read by property
        // name, so their key is first turned into text.
        if (object->m_className && std::strcmp(object->m_className, "Array") == 0) {
          RValue holder{};
          // holder only borrows the object: it takes no reference and must not be released.
          holder.obj = object;
          holder.kind = RVK_OBJECT;
          if (!JS_ArrayGet(&holder, &ref.key, out)) *out = Undefined();
        } else {
          RValue name = RValue_MakeUnset();
          KeyText(frame, &ref.key, &name);
          // The property's value comes with a reference of its own.
          JS_GetProperty(object, out, RValue_GetCString(&name) ? RValue_GetCString(&name) : "");
          RValue_Release(&name);
        }
      }
      // A missing element or property reads as undefined. Left unset, it would set off
      // PushVariable's "not set" error.
      if (RValue_Kind(out) == RVK_UNSET) *out = Undefined();
      return true;
    }
    case kInstanceNoone:
      *noInstance = true;
      return false;
    default:
      // -3 is the one unlisted negative type that goes on to the target lookup; the others have no
      // instance to look for.
      if (ref.instance < 0 && ref.instance != -3) {
        *noInstance = true;
        return false;
      }
      if (!Variable_GetFromTargetFirst(ref.instance, ref.id, ref.index, out, ref.makeReference, ref.grow)) {
        *noInstance = g_NoInstanceFound;
        return false;
      }
      return true;
  }
}

// The most exact cause is tried first: no instance, then an index out of range, then any other
// failure. g_ArrayIndexError can be trusted only because PushVariable clears it before the read.
void ReportFailedRead(VMFrame* frame, const CVarRef& ref, bool noInstance) {
  if (noInstance)
    VM_Error(frame, "Unable to find any instance for object index '%d' name '%s'", ref.instance,
             VariableAccess_ObjectName(ref.instance));
  if (g_ArrayIndexError.set)
    VM_Error(frame, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", ref.index,
             g_ArrayIndexError.length, ref.instance, VariableName(frame, ref), ref.id, ref.index);
  VM_Error(frame, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", ref.instance, VariableName(frame, ref),
           ref.id, ref.index);
}

uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  CVarRef ref = Decode(word, operand, sp);
  RValue out = RValue_MakeUnset();
  GCRootScope root(nullptr);
  bool noInstance = false;
  bool ok;
  VariableAccess_ClearFailure();  // a failure is this read's, never an earlier one's
  try {
    ok = Read(frame, ref, &out, &noInstance);
  } catch (const CThrownInAccess&) {
    ReleaseOperands(&ref);
    RValue_Release(&out);
    return sp;
  } catch (...) {
    ReleaseOperands(&ref);
    throw;
  }
  // The operands go before any error is raised, since VM_Error does not come back. The messages
  // below need only the numbers in ref, not target or key.
  ReleaseOperands(&ref);
  if (!ok) ReportFailedRead(frame, ref, noInstance);
  // In script object mode an unset value is pushed as it is and left to the instructions that
  // follow.
  if (RValue_Kind(&out) == RVK_UNSET && !g_ScriptObjectMode)
    VM_Error(frame, "Variable %s.%s(%d, %d) not set before reading it.",
             Variable_TargetTypeName(frame->self, frame->other, ref.instance), VariableName(frame, ref), ref.id,
             ref.index);
  // The result takes the 16 bytes just below the end of the operands. With nothing on the stack sp
  // drops by 16; a 4-byte index makes that 12; a -9 target is replaced in place; a -10 pair of 32
  // bytes leaves sp 16 higher.
  sp = ref.after - 16;
  VM_StoreValue(sp, out);
  return sp;
}

// The value of a store, by its type, taken from the entry at p (ownership
// moves to the caller).
RValue StoredValue(VMFrame* frame, uint32_t type, const uint8_t* p, bool valueFirst, uint32_t* size) {
  // Starts with kind 0. The double and int branches set no kind of their own and rely on 0 being
  // the real one, so an int 7 is stored as the real 7.0.
  RValue v{};
  *size = VM_EntrySize(type);
  switch (type) {
    case VMT_DOUBLE:
      v.real = VM_Load<double>(p);
      return v;
    case VMT_INT:
      v.real = VM_Load<int32_t>(p);
      return v;
    case VMT_LONG:
      // A 64-bit value on top of the operands is stored as a double, which is exact only up to
      // 2^53: 9007199254740993 becomes 9007199254740992. Below the operands it stays an int64.
      if (valueFirst) {
        v.real = static_cast<double>(VM_Load<int64_t>(p));
      } else {
        v.i64 = VM_Load<int64_t>(p);
        v.kind = RVK_INT64;
      }
      return v;
    case VMT_BOOL:
      // Any non-zero int counts as true: 5 gives a bool holding 1.0.
      v.real = VM_Load<int32_t>(p) != 0 ? 1.0 : 0.0;
      v.kind = RVK_BOOL;
      return v;
    case VMT_VALUE:
      return VM_LoadValue(p);
    case VMT_STRING:
      v.str = VM_TakeString(VM_Load<uint32_t>(p));
      v.kind = RVK_STRING;
      return v;
    default:
      VM_Error(frame, "Pop :: Execution Engine");
  }
}

// False makes StoreOrDelete raise an error, so a store that is to be ignored must return true.
// value stays the caller's in every branch and is not released here.
bool Store(VMFrame* frame, CVarRef& ref, RValue* value) {
  switch (ref.instance) {
    case kInstanceSelf:
    case kInstanceLocalThenSelf:
      if (ref.instance == kInstanceLocalThenSelf && Variable_IsGlobalVar(ref.id)) {
        Variable_SetGlobal(ref.id, ref.index, value);
        return true;
      }
      // A local of the name takes the store, as it gives the read.
      if (ref.instance == kInstanceLocalThenSelf && ref.id >= VARIABLE_ID_USER_BASE) {
        RValue* slot = VM_LocalSlot(frame->locals, ref.id, false);
        // Only a local that is already set takes the store. Otherwise it goes to self, and no new
        // local is made.
        if (slot && RValue_Kind(slot) != RVK_UNSET) {
          Variable_SetSlotValue(slot, value, frame->self, ref.index);
          return true;
        }
      }
      return frame->self && Variable_SetOnObject(frame->self, ref.id, ref.index, value);
    case kInstanceOther:
      return frame->other && Variable_SetOnObject(frame->other, ref.id, ref.index, value);
    case kInstanceGlobal:
      Variable_SetGlobal(ref.id, ref.index, value);
      return true;
    case kInstanceBuiltin:
      if (Variable_IsGlobalVar(ref.id)) {
        Variable_SetGlobal(ref.id, ref.index, value);
        return true;
      }
      if (IsSelfVariable(ref.id))
        return frame->self && Variable_SetOnObject(frame->self, ref.id, ref.index, value);
      {
        const BuiltinVariableRecord* record = Variable_BuiltIn_GetRecord(ref.id);
        // A built-in without a setter is read-only: the message is shown, and the false makes
        // StoreOrDelete stop with its own error.
        if (!record || !record->setter) {
          RuntimeError_Show("unable to set built in variable %s\n", Variable_BuiltIn_GetName(ref.id));
          return false;
        }
      }
      return Variable_BuiltIn_Set(SelfInstance(frame), ref.id, ref.index, value);
    case kInstanceLocal: {
      // VM_FrameLocals comes first, so that the root below takes frame->locals as that call leaves
      // it.
      RValue* slot = VM_LocalSlot(VM_FrameLocals(frame), ref.id, true);
      if (!slot) return false;
      GCRootScope root(frame->locals);
      Variable_SetSlotValue(slot, value, frame->self, ref.index);
      return true;
    }
    case kInstanceLocalChain:
      for (QZObjectBase* scope = frame->locals; scope; scope = scope->m_next) {
        RValue* slot = VM_LocalSlot(scope, ref.id, false);
        // Only a variable already set somewhere in the chain can be stored to; when no scope has
        // it the store fails, where the read gives unset.
        if (slot && RValue_Kind(slot) != RVK_UNSET) {
          Variable_SetSlotValue(slot, value, frame->self, ref.index);
          return true;
        }
      }
      return false;
    case kInstanceScopeChain:
      Variable_SetOnScopeChain(ref.id, ref.index, value);
      return true;
    case kInstanceArgument: {
      RValue* argument = ScopeArgument(frame, ref.id);
      // A read of a missing argument gives undefined, but a store has nowhere to put the value.
      if (!argument) {
        VM_Error(frame, "Unable to find any instance for argument scope '%d / %d'", ref.id & 0xFF,
                 (ref.id >> 8) & 0xFF);
      }
      RValue_Assign(argument, value);
      return true;
    }
    case kInstanceArgumentVars: {
      CArgumentPlace place;
      // With two arguments passed, a store to `argument`[3] gets a null slot and fails; the
      // argument list is not extended.
      if (!ArgumentVariable(ref, &place) || !place.slot) return false;
      Variable_SetSlotValue(place.slot, value, frame->self, place.element);
      return true;
    }
    case kInstanceStatic: {
      QZObjectBase* object = StaticObject(frame);
      if (!object) return false;
      if (RValue* slot = object->SlotAt(ref.id)) {
        Variable_SetSlotValue(slot, value, object, ref.index);
        return true;
      }
      // A static without a slot is set by name on the function object itself; the prototype, which
      // reads fall back to, is not touched.
      return Variable_SetOnObject(object, ref.id, ref.index, value);
    }
    case kInstanceStacktop: {
      uint32_t kind = RValue_Kind(&ref.target);
      if ((kind == RVK_OBJECT || kind == RVK_PTR) && ref.target.obj)
        return Variable_SetOnObject(ref.target.obj, ref.id, ref.index, value);
      // A string target is refused here although Read accepts one, so it goes on to the TypeError
      // below.
      if (IsNumberLike(kind) && kind != RVK_STRING)
        return Variable_SetOnTargetOrError(RValue_ToInt32(&ref.target), ref.id, ref.index, value);
      // With this setting the value is dropped and the store counts as done.
      if (g_VMBadRefsIgnore) return true;
      Unresolved(frame, ref, &ref.target, true);
    }
    case kInstanceArrayStyle: {
      uint32_t kind = RValue_Kind(&ref.target);
      if (kind == RVK_ARRAY) {
        int32_t i = KeyIndex(&ref.key);
        // Only negative indexes are refused here. One past the end, such as 8 in an array of 5,
        // goes on to Array_SetElement.
        if (i < 0)
          VM_Error(frame, "Variable Index [%d] out of range [%d]", i, ref.target.arr ? Array_GetLength(ref.target.arr) : 0);
        Array_SetElement(&ref.target, value, frame->self, i);
        return true;
      }
      if (kind == RVK_OBJECT && ref.target.obj) {
        RValue name = RValue_MakeUnset();
        KeyText(frame, &ref.key, &name);
        // text points into name's string, so name may be released only after the setter or the
        // property store has run.
        const char* text = RValue_GetCString(&name) ? RValue_GetCString(&name) : "";
        // An own accessor of that name takes the value through its setter.
        const RValue* own = Struct_FindMember(ref.target.obj, text);
        if (own && RValue_Kind(own) == RVK_OBJECT && own->obj && own->obj->m_objectKind == OBJECT_KIND_ACCESSOR)
          JS_CallSetter(ref.target.obj, value, own);
        else
          JS_PutProperty(ref.target.obj, value, text, false);
        RValue_Release(&name);
        return true;
      }
      if (g_VMBadRefsIgnore) return true;
      ScopedTextAccumulator key(64);
      RValue_AppendText(key.get(), &ref.key);
      char message[2048];
      std::snprintf(message, sizeof message, "Variable %s[%s](%d, %d) cannot be resolved.",
                    Variable_TargetTypeName(frame->self, frame->other, ref.instance), key.text() ? key.text() : "",
                    ref.id, ref.index);
      JS_ThrowTypeError(message);
      LeaveIfThrown();
      // Reached when the TypeError did not start unwinding; StoreOrDelete then reports the failed
      // store.
      return false;
    }
    default:
      if (ref.instance >= 0) return Variable_SetOnTargetOrError(ref.instance, ref.id, ref.index, value);
      VM_Error(frame, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.instance,
               VariableName(frame, ref));
  }
}

// The delete form: a bool result in place of the store.
bool Delete(VMFrame* frame, CVarRef& ref) {
  switch (ref.instance) {
    case kInstanceLocal: {
      RValue* slot = VM_LocalSlot(frame->locals, ref.id, false);
      return slot && RValue_Kind(slot) == RVK_UNDEFINED;
    }
    case kInstanceLocalChain:
      for (QZObjectBase* scope = frame->locals; scope; scope = scope->m_next) {
        RValue* slot = VM_LocalSlot(scope, ref.id, false);
        // The first scope where the name is set decides, even when it refuses because its slot is
        // not configurable; outer scopes are then left alone.
        if (slot && RValue_Kind(slot) != RVK_UNSET) {
          if (!(slot->flags & RVF_CONFIGURABLE)) return false;
          // The slot becomes undefined, not unset. Later walks of the chain therefore still stop
          // at it and do not find an outer variable of the same name.
          RValue_SetUndefined(slot);
          return true;
        }
      }
      return false;
    case kInstanceScopeChain:
      return Variable_DeleteFromScopeChain(ref.id, ref.index);
    case kInstanceArrayStyle: {
      if (RValue_Kind(&ref.target) == RVK_UNSET) {
        JS_ThrowReferenceError("Cannot find variable to delete");
        LeaveIfThrown();
        return false;
      }
      // Only an object with a delete hook can drop a property; arrays, numbers and null objects
      // answer false.
      if (RValue_Kind(&ref.target) != RVK_OBJECT || !ref.target.obj || !ref.target.obj->m_deleteProperty) return false;
      RValue name = RValue_MakeUnset();
      if (JS_ToString(&name, &ref.key) != JS_STATUS_DONE) return false;
      RValue answer = RValue_MakeUnset();
      ref.target.obj->m_deleteProperty(ref.target.obj, &answer, RValue_GetCString(&name) ? RValue_GetCString(&name) : "", false);
      RValue_Release(&name);
      // Turned into a bool before the release, after which answer may no longer be read.
      bool deleted = RValue_ToBool(&answer);
      RValue_Release(&answer);
      return deleted;
    }
    case kInstanceStacktop:
      if (RValue_Kind(&ref.target) == RVK_UNSET) {
        JS_ThrowReferenceError("Cannot find variable to delete");
        LeaveIfThrown();
        return false;
      }
      return false;
    default:
      return false;
  }
}

// The store (or delete) of a decoded reference; the caller releases the
// value and the operands.
uint8_t* StoreOrDelete(VMFrame* frame, CVarRef& ref, RValue* valuePointer, bool deleting, uint8_t* sp) {
  RValue& value = *valuePointer;
  if (deleting) {
    bool deleted = Delete(frame, ref);
    sp -= 16;
    RValue answer{};
    answer.real = deleted ? 1.0 : 0.0;
    answer.kind = RVK_BOOL;
    VM_StoreValue(sp, answer);
    return sp;
  }
  // Only script object mode refuses an unset value; elsewhere it goes on to Store like any other.
  if (g_ScriptObjectMode && RValue_Kind(&value) == RVK_UNSET) {
    char message[2048];
    std::snprintf(message, sizeof message, "Attempting to set variable %s to an invalid value", VariableName(frame, ref));
    JS_ThrowReferenceError(message);
    return sp;
  }
  // Cleared first, so that an index error found after a failed store belongs to this store.
  VariableAccess_ClearFailure();
  if (!Store(frame, ref, &value)) {
    if (g_ArrayIndexError.set)
      VM_Error(frame, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", ref.index,
               g_ArrayIndexError.length, ref.instance, VariableName(frame, ref), ref.id, ref.index);
    VM_Error(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?", VariableName(frame, ref));
  }
  return sp;
}

// The first type tells where the value lies. With int it is on top and the operands follow;
// otherwise the operands are on top and the value is below. A 16-byte value with an index is thus
// value at 0 and index at 16, or index at 0 and value at 4.
uint8_t* PopVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  uint32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
  bool valueFirst = t1 == VMT_INT;
  uint32_t valueSize = 0;
  // Holds nothing to release, so a delete, which takes no value from the stack, can still go
  // through held.
  RValue value{};
  if (valueFirst) {
    value = StoredValue(frame, t2, sp, true, &valueSize);
    sp += valueSize;
  }
  uint32_t bits = (word & VM_OPERAND_BIT) ? VM_Load<uint32_t>(operand) : 0;
  CVarRef ref = Decode(word, operand, sp);
  sp = ref.after;
  bool deleting = false;
  if (!valueFirst) {
    if (t2 == VMT_DELETE) {
      deleting = true;
    } else if (t2 == VMT_UNDEFINED) {
      // This form only clears a local, and only in the innermost scope; the chain is not walked
      // and Store is not called. Returning before held exists loses nothing, as -12 takes no
      // operand values and value is still empty.
      if (ref.instance == kInstanceLocalChain) {
        if (ref.id != 100000)
          if (RValue* slot = VM_LocalSlot(frame->locals, ref.id, false)) RValue_SetUndefined(slot);
        return sp;
      }
      // An unset value, not undefined: StoreOrDelete turns it into a ReferenceError in script
      // object mode.
      value = RValue_MakeUnset();
    } else {
      value = StoredValue(frame, t2, sp, false, &valueSize);
      sp += valueSize;
    }
  } else if (bits & 0x10000000) {
    // Bit 28 on a value-first store marks the value as not configurable, the flag that Delete
    // tests in a local chain's slot.
    value.flags &= ~static_cast<uint32_t>(RVF_CONFIGURABLE);
  }
  // Releases the value and the operands on every way out from here, an exception included, so no
  // branch below may release them itself. It points at locals declared before it, which therefore
  // outlive it.
  struct CHeld {
    RValue* value;
    CVarRef* ref;
    ~CHeld() {
      RValue_Release(value);
      ReleaseOperands(ref);
    }
  } held{&value, &ref};
  try {
    return StoreOrDelete(frame, ref, &value, deleting, sp);
  } catch (const CThrownInAccess&) {
    // sp is already past the value and the operands, so the loop gets a stack from which this
    // instruction's entries are gone.
    return sp;
  }
}

// The swap form of pop: the top entry moves below the next k bytes.
uint8_t* PopSwap(uint32_t word, uint8_t* sp) {
  uint32_t n = VM_EntrySize(VM_Type2(word));
  // A short type means there is no entry to move; only the adjustment of sp at the end applies.
  if (VM_Type2(word) == VMT_SHORT) n = 0;
  int32_t k = static_cast<int8_t>(word & 0xFF) * 4;
  if (k > 0 && n > 0) {
    uint8_t entry[16];
    std::memcpy(entry, sp, n);
    // memmove, because the two ranges overlap whenever k is larger than n.
    std::memmove(sp, sp + n, static_cast<size_t>(k));
    std::memcpy(sp + k, entry, n);
  }
  // The second byte is a signed count of 4-byte words: 3 raises sp by 12, 0xFF is -1 and lowers it
  // by 4, and 0 leaves it.
  return sp + static_cast<int8_t>((word >> 8) & 0xFF) * 4;
}

}  // namespace

// Constants are copied from the operand bytes, a short comes from the instruction word itself, and
// a value goes through PushVariable.
QZ_VM_HANDLER(DoPush) {
  switch (VM_Type1(word)) {
    case VMT_DOUBLE:
    case VMT_LONG:
      sp -= 8;
      // memcpy asks no alignment of the operand or of the stack.
      std::memcpy(sp, operand, 8);
      return sp;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
      sp -= 4;
      std::memcpy(sp, operand, 4);
      return sp;
    case VMT_SHORT:
      return DoPushI(word, sp, operand, frame);
    case VMT_STRING: {
      const char* text = VM_StringTableText(VM_Load<int32_t>(operand));
      sp -= 4;
      // Each push makes a counted string of its own, which the entry then owns; a missing text is
      // pushed as handle 0.
      VM_Store<uint32_t>(sp, text ? VM_StringHandle(RefCountedString_Create(text)) : 0);
      return sp;
    }
    case VMT_DEBUG_STRING: {
      const char* text = VM_TemporaryString(VM_Load<int32_t>(operand));
      sp -= 4;
      VM_Store<uint32_t>(sp, text ? VM_StringHandle(RefCountedString_Create(text)) : 0);
      return sp;
    }
    case VMT_VALUE:
      return PushVariable(word, sp, operand, frame);
    default:
      return sp;
  }
}

// A shortcut for whole arguments of this call. The low byte of the operand is the number, 0 to
// 255; sp is left alone until the shortcut is certain, since PushVariable decodes from it again.
QZ_VM_HANDLER(DoPushArgument) {
  int32_t number = static_cast<int32_t>(VM_Load<uint32_t>(operand) & 0xFF);
  if (number >= g_VMArgCount || RValue_Kind(&g_VMArgs[number]) == RVK_UNSET)
    return PushVariable(word, sp, operand, frame);  // undefined, or the general path's message
  sp -= 16;
  const RValue* argument = &g_VMArgs[number];
  if (!RValue_IsRefKind(argument->kind)) {
    VM_StoreValue(sp, *argument);  // a copy of a value without a reference is the value
    return sp;
  }
  RValue copy;
  // Strings, arrays and objects need a counted reference for the new stack entry.
  RValue_CopyConstruct(&copy, argument);
  VM_StoreValue(sp, copy);
  return sp;
}

// The mask keeps the 27 id bits and drops the flags. Only a real is pushed here: it has no
// reference to count, so its bytes are the whole copy. Any other local, a missing one included,
// goes the general way with sp untouched.
QZ_VM_HANDLER(DoPushLocalReal) {
  RValue* slot = VM_LocalSlot(frame->locals, static_cast<int32_t>(VM_Load<uint32_t>(operand) & 0x07FFFFFF), false);
  if (!slot || RValue_Kind(slot) != RVK_REAL) return PushVariable(word, sp, operand, frame);
  sp -= 16;
  VM_StoreValue(sp, *slot);
  return sp;
}

QZ_VM_HANDLER(DoPushLocalElement) {
  // A real element of an array in a local, read as the general path reads
  // it (the owner stamp taken, no reference); anything else goes there.
  RValue* slot = VM_LocalSlot(frame->locals, static_cast<int32_t>(VM_Load<uint32_t>(operand) & 0x07FFFFFF), false);
  if (slot && RValue_Kind(slot) == RVK_ARRAY && slot->arr) {
    RefDynamicArrayOfRValue* a = slot->arr;
    // The index is only looked at, not taken, so that PushVariable still finds it if the shortcut
    // fails.
    int32_t index = VM_Load<int32_t>(sp);
    if (index >= 0 && index < a->m_length && RValue_Kind(&a->m_items[index]) == RVK_REAL) {
      g_ReferencedArray = nullptr;
      Array_StampOwner(a);
      // The 4-byte index goes and a 16-byte value comes: 4 - 16 = -12.
      sp -= 12;
      VM_StoreValue(sp, a->m_items[index]);
      return sp;
    }
  }
  return PushVariable(word, sp, operand, frame);
}

// There is no general path to fall back on here: an unset local is an error in script object mode
// too, where PushVariable would push it.
QZ_VM_HANDLER(DoPushLocal) {
  int32_t id = static_cast<int32_t>(VM_Load<uint32_t>(operand) & 0x07FFFFFF);
  RValue* slot = VM_LocalSlot(frame->locals, id, false);
  if (!slot || RValue_Kind(slot) == RVK_UNSET) {
    const char* name = Code_Variable_GetName(frame->self, -7, id);
    VM_Error(frame, "local variable %s(%d) not set before reading it.", name ? name : "<unknown variable>", id);
  }
  (void)word;
  sp -= 16;
  RValue copy;
  RValue_CopyConstruct(&copy, slot);
  VM_StoreValue(sp, copy);
  return sp;
}

QZ_VM_HANDLER(DoPushGlobal) {
  (void)word;
  int32_t id = static_cast<int32_t>(VM_Load<uint32_t>(operand) & 0x07FFFFFF);
  // Without a global object the slot is null, and the read fails with the same message as an unset
  // variable.
  RValue* slot = g_GlobalObject ? VM_LocalSlot(g_GlobalObject, id, false) : nullptr;
  if (!slot || RValue_Kind(slot) == RVK_UNSET) {
    const char* name = Code_Variable_GetName(g_GlobalObject, -5, id);
    VM_Error(frame, "global variable name '%s' index (%d) not set before reading it.",
             name ? name : "<unknown variable>", id);
  }
  sp -= 16;
  RValue copy;
  RValue_CopyConstruct(&copy, slot);
  VM_StoreValue(sp, copy);
  return sp;
}

QZ_VM_HANDLER(DoPushBuiltin) {
  (void)word;
  int32_t id = static_cast<int32_t>(VM_Load<uint32_t>(operand) & 0x07FFFFFF);
  // The mask keeps id from being negative, so the upper limit is the only one to test.
  if (id >= Variable_BuiltIn_Count())
    VM_Error(frame, "DoPushBuiltin :: variable index is out of range %d max is %d", id, Variable_BuiltIn_Count());
  RValue out{};
  // No instance is passed, so this push suits only variables whose accessors read none.
  Variable_BuiltIn_Get(nullptr, id, VM_NO_INDEX, &out);
  sp -= 16;
  VM_StoreValue(sp, out);
  return sp;
}

// Takes neither operand nor frame, so DoPush can hand its short case straight over.
QZ_VM_HANDLER(DoPushI) {
  (void)operand;
  (void)frame;
  sp -= 4;
  VM_Store<int32_t>(sp, VM_Immediate(word));
  return sp;
}

// A short first type is no store at all but the swap form, so it has to be sorted out before the
// type check.
QZ_VM_HANDLER(DoPop) {
  uint32_t t1 = VM_Type1(word);
  if (t1 == VMT_SHORT) return PopSwap(word, sp);
  if (t1 != VMT_INT && t1 != VMT_VALUE) VM_Error(frame, "Pop :: Execution Error - Instruction malformed");
  return PopVariable(word, sp, operand, frame);
}

QZ_VM_HANDLER(DoPopLocal) {
  uint32_t bits = VM_Load<uint32_t>(operand);
  int32_t index = VM_NO_INDEX;
  // The same test as in Decode. With 0x20000003 the index is at sp and the value at sp + 4, and 20
  // bytes go in all; with 0xA0000003 the value is at sp and 16 go.
  if (!(bits & 0x80000000) || (bits & 0x90000000) == 0x90000000) {
    index = VM_Load<int32_t>(sp);
    sp += 4;
  }
  // An instance pushed on the stack is stepped over unread, as this instruction stores to a local
  // whatever it says.
  if (!(bits & 0x20000000)) sp += 4;
  (void)word;
  RValue value = VM_LoadValue(sp);
  RValue* slot = VM_LocalSlot(VM_FrameLocals(frame), static_cast<int32_t>(bits & 0x07FFFFFF), true);
  // Any index, any other kind of value, or a slot holding something that may need releasing takes
  // the general store below.
  if (slot && index == VM_NO_INDEX && RValue_Kind(&value) == RVK_REAL &&
      (RValue_Kind(slot) == RVK_REAL || RValue_Kind(slot) == RVK_UNDEFINED || RValue_Kind(slot) == RVK_UNSET)) {
    *slot = value;  // a real over a value that holds nothing to release, as the general store writes it
    return sp + 16;
  }
  if (slot) {
    GCRootScope root(frame->locals);
    Variable_SetSlotValue(slot, &value, frame->self, index);
  }
  // Released before the check for a missing slot, because VM_Error would leave with the reference
  // still held.
  RValue_Release(&value);
  if (!slot) VM_Error(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?", "local");
  return sp + 16;
}

// The 4-byte int grows into a 16-byte value over the same place, covering sp - 12 to sp + 4. The
// int's own bytes are overwritten, so it must be read before the value is stored.
QZ_VM_HANDLER(DoConvIntToValue) {
  (void)word;
  (void)operand;
  (void)frame;
  RValue v{};
  v.real = VM_Load<int32_t>(sp);
  v.kind = RVK_REAL;
  sp -= 12;
  VM_StoreValue(sp, v);
  return sp;
}
