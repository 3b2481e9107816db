// Reads and writes of one holder object, of values that name a holder, and
// the read of compiled code that reports its failure.
#include "Files/Code/Code_VariableAccess.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

// Reads and writes one variable, by id, on a holder object or on a value that is either an object
// or a number naming a target. An id that falls in the built-in table goes to a getter or setter
// when the holder is an instance; other accesses work on slots. Failure comes back as false, and
// g_ArrayIndexError and g_NoInstanceFound carry its cause to the reporting code. Both are shared
// globals, so an entry point that reports clears them before it reads and looks at them
// afterwards.
QZObjectBase* g_ScopeChainHead = nullptr;
bool g_NoInstanceFound = false;

namespace {

constexpr int kBuiltinIdLimit = 9999;

// The built-in instance variable an access of id on the object means, or null.
const BuiltinVariableRecord* BuiltinOf(QZObjectBase* object, int id) {
  // User ids such as 100005 fail the range test and go to the slots. So does id 5 on an object
  // that is not an instance.
  if (id < 0 || id > kBuiltinIdLimit || object->m_objectKind != OBJECT_KIND_INSTANCE) return nullptr;
  // Ids from the table's count up to 9999 name no built-in; testing here keeps the record lookup
  // within the table.
  if (id >= g_BuiltinInstanceVariableCount) return nullptr;
  return Variable_BuiltIn_GetRecord(id);
}

bool IsNumber(const RValue* v) {
  // Booleans count as numbers here, so a boolean target is converted with RValue_ToInt32 like the
  // rest.
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      return true;
    default:
      return false;
  }
}

QZObjectBase* ObjectOf(const RValue* v) { return RValue_Kind(v) == RVK_OBJECT ? v->obj : nullptr; }

// The number messages show for a holder: an instance's object index, else -1.
int32_t HolderNumber(QZObjectBase* object) {
  return object->m_objectKind == OBJECT_KIND_INSTANCE ? InstanceAccess_Get()->ObjectIndexOf(object) : -1;
}

// The statics of the code the bytecode machine runs, when it has made them.
QZObjectBase* RunningStatics() {
  const VMFrame* frame = g_VMFrame;
  return frame && frame->code ? frame->code->m_functionObject : nullptr;
}

}  // namespace

QZObjectBase* VariableAccess_RunningSelf() { return g_VMFrame ? g_VMFrame->self : nullptr; }

const char* VariableAccess_ObjectName(int32_t objectIndex) {
  const char* name = InstanceAccess_Get()->ObjectName(objectIndex);
  return name ? name : "<undefined>";
}

void VariableAccess_ClearFailure() {
  // A flag left set by an earlier failed read would make the next report give the wrong cause.
  g_ArrayIndexError.set = 0;
  g_NoInstanceFound = false;
}

void VariableAccess_ReportReadFailure(int32_t target, int id, int32_t index) {
  if (g_ArrayIndexError.set) {
    // The index error is tested first, so it wins when both flags are set. Index 7 into length 4,
    // for target 3 and id 100005, ends in "[7] out of range [4] - 3.100005(100005,7)".
    RuntimeError_Show("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_ArrayIndexError.index,
                      g_ArrayIndexError.length, target, id, id, index);
  } else if (g_NoInstanceFound) {
    RuntimeError_Show("Unable to find any instance for object index '%d' name '%s'", target,
                      VariableAccess_ObjectName(target));
  } else {
    // Self is shown as the id of the bytecode machine's self instance.
    int32_t shown = target;
    if (target == TARGET_SELF)
      if (QZObjectBase* self = VariableAccess_RunningSelf()) shown = InstanceAccess_Get()->IdOf(self);
    RuntimeError_Show("Variable Get %d (%d, %d)", shown, id, index);
  }
}

bool Variable_GetFromObject(QZObjectBase* object, int id, int32_t index, RValue* out, bool create, bool grow) {
  // Resetting out first means that a null object, or a missing variable without create, leaves it
  // unset.
  VariableSlot_Unset(out);
  if (!object) return false;
  if (const BuiltinVariableRecord* builtin = BuiltinOf(object, id)) {
    CInstance* instance = InstanceAccess_Get()->AsInstance(object);
    // A built-in without a getter fails here instead of falling through to a slot of the same id.
    return builtin->getter && instance && builtin->getter(instance, index, out);
  }
  RValue* slot = VariableSlot_OwnOrInherited(object, id);
  // The running code's statics come after the object's own and inherited slots but before
  // creation, so with create a matching static is used and no new array is made on the object.
  if (!slot) slot = VariableSlot_Own(RunningStatics(), id, false);
  if (!slot) {
    if (!create) return false;
    slot = VariableSlot_NewArray(object, id);
  }
  return VariableSlot_Read(object, slot, index, out, create, grow);
}

bool Variable_SetOnObject(QZObjectBase* object, int id, int32_t index, RValue* value) {
  if (!object) return false;
  if (const BuiltinVariableRecord* builtin = BuiltinOf(object, id)) {
    CInstance* instance = InstanceAccess_Get()->AsInstance(object);
    if (builtin->canSet && builtin->setter && instance) return builtin->setter(instance, index, value);
    // One message covers three cases: a read-only built-in, one with no setter, and an object that
    // yields no CInstance.
    RuntimeError_Show("unable to set built in variable %s\n", Variable_BuiltIn_GetName(id));
    return false;
  }
  GCRootScope holder(object);
  RValue* slot = VariableSlot_Own(object, id, false);
  if (!slot) {
    // An inherited property's setter runs with the object as holder. An inherited plain value is
    // left alone: if the prototype holds 5 and 7 is written, the object gets its own slot with 7
    // and the prototype keeps 5.
    RValue* inherited = VariableSlot_Own(object->m_prototype, id, false);
    if (inherited && Property_FromValue(inherited)) {
      Variable_SetSlotValue(inherited, value, object, index);
      return true;
    }
    slot = VariableSlot_Own(object, id, true);
  }
  Variable_SetSlotValue(slot, value, object, index);
  return true;
}

bool Variable_GetFromValue(const RValue* value, int id, int32_t index, RValue* out, bool create, bool grow) {
  VariableAccess_ClearFailure();
  QZObjectBase* object = ObjectOf(value);
  int32_t number;
  if (object) {
    if (Variable_GetFromObject(object, id, index, out, create, grow)) return true;
    number = HolderNumber(object);
  } else {
    // A value of object kind whose pointer is null also arrives here, because ObjectOf answers
    // null for it.
    number = RValue_ToInt32(value);
    if (Variable_GetFromTarget(number, id, index, out, create, grow)) return true;
  }
  if (g_ArrayIndexError.set || g_NoInstanceFound) {
    VariableAccess_ReportReadFailure(number, id, index);
  } else {
    // A number names no holder: the message shows the bytecode machine's self.
    QZObjectBase* shown = object ? object : VariableAccess_RunningSelf();
    // For a number the object passed to Code_Variable_GetName is null, which works because the
    // name depends on the id alone.
    RuntimeError_Show("Unable to get variable %s from object %p\n", Code_Variable_GetName(object, 0, id),
                      static_cast<void*>(shown));
  }
  return false;
}

void Variable_ReadFromValue(const RValue* value, int id, int32_t index, RValue* out) {
  if (IsNumber(value))
    Variable_GetFromTargetOrError(RValue_ToInt32(value), id, index, out);
  else if (RValue_Kind(value) == RVK_OBJECT)
    Variable_GetFromObject(value->obj, id, index, out, false, false);
}

bool Variable_GetFromTargetOrError(int32_t target, int id, int32_t index, RValue* out) {
  VariableAccess_ClearFailure();
  // This takes the first instance, while Variable_GetFromValue goes through
  // Variable_GetFromTarget, where "all" yields the last one read. With create and grow both false,
  // the read may not make or lengthen an array.
  if (Variable_GetFromTargetFirst(target, id, index, out, false, false)) return true;
  VariableAccess_ReportReadFailure(target, id, index);
  return false;
}

bool Variable_SetOnValue(const RValue* target, int id, int32_t index, RValue* value) {
  // Kinds other than object are all converted to a target number here; Variable_SetOnValueOrError
  // instead answers false, without a report, for kinds that are neither number nor object.
  if (RValue_Kind(target) == RVK_OBJECT) return Variable_SetOnObject(target->obj, id, index, value);
  return Variable_SetOnTarget(RValue_ToInt32(target), id, index, value);
}

bool Variable_SetOnValueOrError(const RValue* target, int id, int32_t index, RValue* value) {
  if (IsNumber(target)) return Variable_SetOnTargetOrError(RValue_ToInt32(target), id, index, value);
  if (RValue_Kind(target) == RVK_OBJECT) return Variable_SetOnObject(target->obj, id, index, value);
  return false;
}
