// The literal family: constants the instruction carries, the scope's self
// and other, the last call's result, and array and struct literals made
// from the values the preceding instructions pushed.
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Function/Function_Misc.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/vm/Vm_FuncLiteral.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Literal.h"

namespace {
inline CEnumValue* Push(vrs_thread* thread, const RValue& value) {
  vrs_stack_push(vm_stack(thread), value);
  return vm_result_ok();
}

// The prototype every empty struct literal shares: a function object of
// its constructor's kind, made once per start and held by the interpreter.
QZObjectBase* LiteralPrototype() {
  CTessValue& held = Tess().vm_group_literal_struct_prototype;
  if (held.IsUndefined()) {
    QZObjectBase* made = Code_NewFunctionObject();
    RValue v = RValue_MakeReal(0);
    RValue_SetObject(&v, made);
    held.Set(v);
    GC_RemoveRoot(made);  // the interpreter's hold keeps it from here
  }
  return held.Get().obj;
}
}  // namespace

CTessValue vm_group_literal_new_struct() {
  ScopedRValue made;
  Struct_Create(made.value());
  QZObjectBase* object = made->obj;
  JS_InitPlainObject(object);
  Object_SetClassNameOnce(object, VM_STRUCT_LITERAL_CLASS);
  Object_SetPrototype(object, LiteralPrototype());
  CTessValue out;
  out.Adopt(made.value());
  return out;
}

CEnumValue* vm_group_literal_on_undefined(vrs_thread* thread, CEnumValue*) { return Push(thread, g_UndefinedValue); }
CEnumValue* vm_group_literal_on_number(vrs_thread* thread, CEnumValue* action) {
  return Push(thread, action->ValueAt(1));
}
CEnumValue* vm_group_literal_on_cstring(vrs_thread* thread, CEnumValue* action) {
  return Push(thread, action->ValueAt(1));
}
CEnumValue* vm_group_literal_on_const(vrs_thread* thread, CEnumValue* action) {
  return Push(thread, action->ValueAt(1));
}

CEnumValue* vm_group_literal_on_self(vrs_thread* thread, CEnumValue*) {
  const vrs_stack& inst = thread->h_scope->h_inst;
  return Push(thread, inst.Peek(0));
}

CEnumValue* vm_group_literal_on_other(vrs_thread* thread, CEnumValue*) {
  const vrs_stack& inst = thread->h_scope->h_inst;
  return Push(thread, inst.Peek(1));
}

CEnumValue* vm_group_literal_on_result(vrs_thread* thread, CEnumValue*) {
  return Push(thread, thread->h_result.Get());
}

// [e1, ..., en]: the value pushed first is element 0.
CEnumValue* vm_group_literal_on_array_decl(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const int32_t n = static_cast<int32_t>(vm_param_int(action, 1));
  ScopedRValue made;
  RValue_SetUndefined(made.value());
  F_JS_NewVRSArray(*made.value(), nullptr, nullptr, 0, nullptr);
  const CTessValue array(*made.value());
  const int32_t b = stack.Depth() - n;
  {
    RefDynamicArrayOfRValue* a = array.Get().arr;
    Array_SetLength(a, n);
    GCRootScope holder(a);
    for (int32_t i = 0; i < n; ++i) RValue_Assign(&a->m_items[i], &stack.At(b + 1 + i));
  }
  vrs_stack_discard_multi(stack, n);
  return Push(thread, array.Get());
}

// {k1: e1, ..., kn: en}: set from the last member to the first, so the
// first of two equal keys stays; a function literal's value is bound to
// the new struct.
CEnumValue* vm_group_literal_on_object_decl(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = vm_stack(thread);
  const CTessValue made = vm_group_literal_new_struct();
  const CArgList fields(action->ValueAt(1));
  const int32_t n = fields.Length();
  const int32_t b = stack.Depth() - n + 1;
  const CTessValue nameKey = CTessValue::String("name");
  const CTessValue bindKey = CTessValue::String("bindFunc");
  for (int32_t i = n - 1; i >= 0; --i) {
    const RValue& record = fields[i];
    CTessValue value(stack.At(b + i));
    const CTessValue bind = Tess_CallBuiltin("variable_struct_get", {record, bindKey.Get()});
    if (RValue_ToBool(bind.Ptr())) value = tess_method(made.Get(), value.Get());
    const CTessValue name = Tess_CallBuiltin("variable_struct_get", {record, nameKey.Get()});
    RValue stored = value.Get();
    Variable_StructSet(nullptr, nullptr, made.Ptr(), name.Text(), &stored);
  }
  vrs_stack_discard_multi(stack, n);
  return Push(thread, made.Get());
}
