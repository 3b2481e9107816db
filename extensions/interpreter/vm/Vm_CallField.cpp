// Calls of a value's field, receiver.name(arguments): the callable found in
// the receiver's field (an instance id's, or the first target a with over
// the receiver visits), a method without a self bound to the receiver, the
// call of values, and the receiver and arguments dropped on every outcome
// of the call.
#include <string>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_With.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Function/Function_Math.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
bool IsNumeric(const RValue& v) {
  const uint32_t kind = RValue_Kind(&v);
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

bool IsInstanceId(const RValue& v) {
  if (!IsNumeric(v)) return false;
  const RValue first = RValue_MakeReal(FUNCTION_INDEX_SCRIPT_BASE);
  const int c = RValue_Compare(&v, &first, g_MathEpsilon, true);
  return c == 0 || c == 1;
}

CTessValue FieldOf(const RValue& target, const std::string& name) {
  return Tess_CallBuiltin("variable_instance_get", {target, CTessValue::String(name).Get()});
}

bool HasField(const RValue& target, const char* name) {
  return Tess_Truth(Tess_CallBuiltin("variable_instance_exists", {target, CTessValue::String(name).Get()}).Get());
}

// The object an instance belongs to by name; a target without an object
// index (a struct) by its type name.
std::string ObjectNameOf(const RValue& target) {
  if (!HasField(target, "object_index")) return vrs_value_get_type(target);
  CTessValue index = FieldOf(target, "object_index");
  return Tess_ValueText(Tess_CallBuiltin("object_get_name", {index.Get()}).Get());
}

std::string NoVariableText(const RValue& holder, const std::string& name) {
  return "`" + vrs_std_Core_stringify(holder) + "` (" + ObjectNameOf(holder) + ") does not have a variable `" + name +
         "`";
}

std::string NotFoundText(const RValue& receiver) {
  if (IsNumeric(receiver) && Tess_Truth(Tess_CallBuiltin("object_exists", {receiver}).Get()))
    return "Couldn't find any instances of " + vrs_std_Core_stringify(receiver) + " (" +
           Tess_ValueText(Tess_CallBuiltin("object_get_name", {receiver}).Get()) + ")";
  return "Couldn't find any instances of " + vrs_std_Core_stringify(receiver) + ".";
}

enum class ELookup { Found, Missing, Failed };

// The field's value, or the failure's text.
ELookup Lookup(const RValue& receiver, const std::string& name, CTessValue* function, std::string* text) {
  if (IsInstanceId(receiver)) {
    *function = FieldOf(receiver, name);
    if (!function->IsUndefined() || HasField(receiver, name.c_str())) return ELookup::Found;
    if (!HasField(receiver, "id")) return ELookup::Missing;
    *text = NoVariableText(receiver, name);
    return ELookup::Failed;
  }
  QZObjectBase* self = nullptr;
  QZObjectBase* other = nullptr;
  WithIterator it;
  const int passes = With_Begin(&it, &self, &other, &receiver);
  ELookup found = ELookup::Missing;
  if (passes > 0) {
    RValue target = RValue_MakeReal(0);
    RValue_SetObject(&target, self);
    *function = FieldOf(target, name);
    found = ELookup::Found;
    if (function->IsUndefined() && !HasField(target, name.c_str())) {
      *text = NoVariableText(target, name);
      found = ELookup::Failed;
    }
  }
  With_End(&it, &self, &other);
  return found;
}
}  // namespace

CEnumValue* vm_group_call_on_call_field(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const std::string name = CTessValue(action->ValueAt(1)).Text();
  const RValue& count = action->ValueAt(2);
  const int32_t n = RValue_Kind(&count) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&count));
  const int32_t first = stack.Depth() - n + 1;
  const CTessValue receiver(stack.At(first - 1));
  CTessValue function;
  std::string text;
  switch (Lookup(receiver.Get(), name, &function, &text)) {
    case ELookup::Failed: return thread->h_proc_error2(text, action);
    case ELookup::Missing: return thread->h_proc_error2(NotFoundText(receiver.Get()), action);
    case ELookup::Found: break;
  }
  // A method of no self is the receiver's; one the engine cannot rebind (a
  // builtin's) stays as it is. The call's own withs run it under the
  // current self and other.
  if (JS_IsCallable(function.Ptr()) && Tess_CallBuiltin("method_get_self", {function.Get()}).IsUndefined()) {
    CTessValue bound = Tess_CallBuiltin("method", {receiver.Get(), function.Get()});
    if (JS_IsCallable(bound.Ptr())) function = bound;
  }
  CEnumValue* r = nullptr;
  try {
    r = vm_group_call_call_value(thread, action, function.Get(), stack.Args(), first, n);
  } catch (const QZVRSException& e) {
    vrs_stack_discard_multi(stack, n + 1);
    return vm_guard_report(thread, action, e);
  }
  vrs_stack_discard_multi(stack, n + 1);
  return r;
}
