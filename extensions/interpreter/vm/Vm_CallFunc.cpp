// Calls of known functions and of function values: the argument check, the
// call under the self and other its instance mode asks for, and the
// handlers that end there (call_func, call_script_id,
// call_script_with_array). Arguments are read in place as a slice.
#include <cstdint>
#include <optional>
#include <string>

#include "Files/Code/Array.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_With.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Table/Script_Main.h"

#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldCache.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
constexpr double kModeInstance = 1;
constexpr double kModeOther = 2;
constexpr double kModeValue = 3;
const RValue kNoone = RValue_MakeReal(-4);

int32_t Count(const RValue& value) {
  return RValue_Kind(&value) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&value));
}

// The instance mode a call_func record names (none: 0).
double ModeOf(const RValue& inst) { return RValue_Kind(&inst) == RVK_UNDEFINED ? 0 : RValue_ToReal(&inst); }
// A mode under which a function value is called plainly, with no with
// passes, raw call or construction.
bool IsPlainMode(double mode) {
  return mode != kModeValue && mode != kModeOther && mode != kModeInstance && mode != VRS_INST_RAW &&
         mode != VM_CALL_MODE_CONSTRUCT;
}

const CTypeChecker* CheckerOf(const RValue& value) {
  return RValue_Kind(&value) == RVK_PTR ? static_cast<const CTypeChecker*>(value.ptr) : &vrs_type_check_any;
}

// One with-statement over a target: every pass through Next, ended on every
// way out. An instance that is destroyed or deactivated designates nothing.
class CWithPasses {
 public:
  CWithPasses(QZObjectBase*& self, QZObjectBase*& other, const RValue& target) : m_self(self), m_other(other) {
    const bool gone = RValue_Kind(&target) == RVK_OBJECT && target.obj &&
                      target.obj->m_objectKind == OBJECT_KIND_INSTANCE &&
                      !InstanceAccess_Get()->IsActive(target.obj);
    m_passes = With_Begin(&m_it, &m_self, &m_other, gone ? &kNoone : &target);
  }
  ~CWithPasses() { With_End(&m_it, &m_self, &m_other); }
  CWithPasses(const CWithPasses&) = delete;
  CWithPasses& operator=(const CWithPasses&) = delete;

  bool Any() const { return m_passes > 0; }
  bool Next() { return With_Next(&m_it, &m_self); }

 private:
  WithIterator m_it;
  QZObjectBase*& m_self;
  QZObjectBase*& m_other;
  int m_passes = 0;
};

CTessValue CallSlice(QZObjectBase* self, QZObjectBase* other, const RValue& func, const CArgList& args,
                     int32_t offset, int32_t argc) {
  if (argc < 0 || argc >= VM_CALL_ARGUMENT_LIMIT) vm_vrs_thread_exec_slice_error();
  return Tess().vm_vrs_thread_exec_slice_funcs[static_cast<size_t>(argc)](self, other, func, args, offset);
}

// A builtin's method value as the engine's method call runs it: its native
// function, no compiled code, no arguments of its own bound.
const CScriptRef* NativeMethod(const RValue& func) {
  if (RValue_Kind(&func) != RVK_OBJECT || !func.obj || func.obj->m_objectKind != OBJECT_KIND_SCRIPTREF) return nullptr;
  const auto* ref = static_cast<const CScriptRef*>(func.obj);
  if (!ref->m_nativeFunction || ref->m_function || (ref->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS)) return nullptr;
  return ref;
}

// The plain call of such a value with a few arguments, as the call table's
// entry and the method call make it without their heap blocks: each
// argument a counted copy (held while the builtin runs), the builtin given
// bit copies of those, with no self but the value's own and no other.
constexpr int32_t kFewArguments = 8;
CTessValue CallNative(const CScriptRef& ref, const CArgList& args, int32_t offset, int32_t argc) {
  CTessValue held[kFewArguments];
  RValue values[kFewArguments];
  for (int32_t i = 0; i < argc; ++i) {
    held[i] = CTessValue(args[int64_t(offset) + i]);
    values[i] = held[i].Get();
  }
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  ref.m_nativeFunction(*result.value(), ref.BoundSelf(), nullptr, argc, values);
  CTessValue out;
  out.Adopt(result.value());
  return out;
}

// s[$ name] and s[$ name] = v (the stock variable_struct_get and _set) of a
// plain struct's own cell that holds no property, as those builtins read
// and write it; false for any other call, which they make.
const CStructAccessBuiltins kStructAccess = Variable_StructAccessBuiltins();  // the same functions every call
bool StructAccess(const CScriptRef& ref, const CArgList& args, int32_t offset, int32_t argc, CTessValue* out) {
  const bool get = ref.m_nativeFunction == kStructAccess.get && argc == 2;
  if (!get && !(ref.m_nativeFunction == kStructAccess.set && argc == 3)) return false;
  QZObjectBase* object = vm_field_struct(args[offset]);
  const RValue& name = args[int64_t(offset) + 1];
  if (!object || RValue_Kind(&name) != RVK_STRING) return false;
  RValue* cell = vm_field_named_cell(object, RValue_GetCString(&name));
  if (!cell || vm_field_is_property(*cell)) return false;
  if (get) {
    if (!vm_field_readable(*cell)) return false;
    // The read's owner stamp, as the builtin's read leaves it.
    if (RValue_Kind(cell) == RVK_ARRAY && cell->arr) Array_StampOwner(cell->arr);
    *out = CTessValue(*cell);
    return true;
  }
  RValue value = args[int64_t(offset) + 2];  // the store counts its own reference
  vm_field_store(object, *cell, value);
  out->SetUndefined();
  return true;
}

CTessValue ConstructSlice(QZObjectBase* self, QZObjectBase* other, const RValue& func, const CArgList& args,
                          int32_t offset, int32_t argc) {
  if (argc < 0 || argc >= VM_CALL_ARGUMENT_LIMIT) vm_impl_vrs_thread_construct_error();
  return Tess().vm_impl_vrs_thread_construct_funcs[static_cast<size_t>(argc)](self, other, func, args, offset);
}

std::string MissingText(const RValue& self) {
  return "Can't call instance-specific function - instance `" + vrs_value_print(self) + "` (" +
         vrs_value_get_type(self) + ") does not exist.";
}

// Takes count values off a stack once: at Now, or on the way out.
// The discard inline: the calls drop a few values each.
struct CStackDrop {
  vrs_stack& stack;
  int32_t count;
  void Now() {
    const int32_t below = stack.Depth() - count;
    for (int32_t i = below + 1; i <= below + count; ++i) TessSlot_Clear(stack.Slot(i));
    stack.SetDepth(below);
    count = 0;
  }
  ~CStackDrop() {
    if (count) Now();
  }
};

// A result the builtin made, pushed with its own reference: a string or a
// number moves as bits (the push would count a copy the result's release
// then gives back); arrays and objects take the push's owner stamp and
// barrier.
void PushResult(vrs_stack& stack, RValue* result) {
  const uint32_t kind = RValue_Kind(result);
  if (kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR) return vrs_stack_push(stack, *result);
  const int32_t at = stack.Depth() + 1;
  stack.Reserve(at);
  TessSlot_Clear(stack.Slot(at));
  stack.Slot(at) = *result;
  *result = RValue_MakeUnset();
  stack.SetDepth(at);
}

}  // namespace

const CScriptRef* vm_group_call_native_of(const RValue& func) { return NativeMethod(func); }

const CScriptRef* vm_group_call_builtin_of(const CEnumValue& action) {
  const int32_t n = Count(action.ValueAt(2));
  return n >= 0 && n <= kFewArguments && IsPlainMode(ModeOf(action.ValueAt(5))) ? NativeMethod(action.ValueAt(1))
                                                                                 : nullptr;
}

bool vm_group_call_builtin_checks(const CEnumValue& action) {
  const CArgList checkers(action.ValueAt(3));
  for (int32_t i = 0; i < checkers.Length(); ++i)
    if (CheckerOf(checkers[i]) != &vrs_type_check_any) return true;
  return CheckerOf(action.ValueAt(4)) != &vrs_type_check_any;
}

CEnumValue* vm_group_call_builtin_in_place(vrs_thread& thread, const CEnumValue& action, const CScriptRef& ref,
                                           const CVmBuiltinCall& call) {
  CTessState& state = Tess();
  vrs_stack& stack = thread.h_scope->h_stack;
  const int32_t n = call.count;
  const int32_t first = stack.Depth() - n + 1;
  CStackDrop drop{stack, n};
  const CArgList args = stack.Args();
  if (call.checked &&
      !vm_group_call_check_func_args(&thread, &action, action.ValueAt(3), action.ValueAt(4), args, first, n))
    return state.vrs_thread_proc_result_error.get();
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  CTessValue access;
  const bool accessed = (ref.m_nativeFunction == kStructAccess.get || ref.m_nativeFunction == kStructAccess.set) &&
                        StructAccess(ref, args, first, n, &access);
  if (!accessed) {
    RValue values[kFewArguments];
    for (int32_t i = 0; i < n; ++i) values[i] = stack.Slot(first + i);
    ref.m_nativeFunction(*result.value(), ref.BoundSelf(), nullptr, n, values);
  }
  if (vrs_thread_status_is(thread.h_status, state.vrs_thread_status_error))
    return state.vrs_thread_proc_result_error.get();
  drop.Now();
  if (!call.out) return state.vrs_thread_proc_result_ok.get();
  if (accessed)
    vrs_stack_push(stack, access.Get());
  else
    PushResult(stack, result.value());
  return state.vrs_thread_proc_result_ok.get();
}

bool vm_group_call_check_func_args(vrs_thread* thread, const CEnumValue* action, const RValue& checkers,
                                   const RValue& rest, const CArgList& args, int32_t offset, int32_t argc) {
  const CArgList list(checkers);
  const int32_t n = list.Length();
  for (int32_t i = 0; i < argc; ++i) {
    const CTypeChecker* checker = i < n ? CheckerOf(list[i]) : CheckerOf(rest);
    if (checker == &vrs_type_check_any) continue;  // accepts every value
    std::string text = checker->check(args[int64_t(offset) + i]);
    if (!text.empty()) return thread->h_proc_error(text, action);
  }
  return true;
}

bool vm_group_call_call_func(vrs_thread* thread, const CEnumValue* action, const RValue& func, const RValue& inst,
                             const CArgList& args, int32_t offset, int32_t argc) {
  CTessState& state = Tess();
  const vrs_stack& instances = thread->h_scope->h_inst;
  const int32_t e = instances.Depth();
  const RValue& current_self = instances.At(e);
  const RValue& current_other = e >= 1 ? instances.At(e - 1) : g_UndefinedValue;
  const double mode = ModeOf(inst);
  CTessValue result;
  CEnumValue* status = state.vrs_thread_proc_result_ok.get();
  // The engine self and other the handlers run under: none.
  QZObjectBase* self = nullptr;
  QZObjectBase* other = nullptr;
  if (mode == kModeValue || mode == kModeOther || mode == kModeInstance) {
    bool missing = true;
    {
      std::optional<CWithPasses> outer;
      if (mode != kModeInstance) outer.emplace(self, other, current_other);
      if (!outer || outer->Any()) {
        CWithPasses inner(self, other, current_self);
        if (inner.Any()) {
          result = CallSlice(self, other, func, args, offset, argc);
          missing = false;
        }
      }
    }
    if (missing) return thread->h_proc_error(MissingText(current_self), action);
  } else if (mode == VRS_INST_RAW) {
    thread->h_result.SetUndefined();
    if (RValue_Kind(&func) != RVK_PTR || !func.ptr)
      return thread->h_proc_error("Not a raw function: " + vrs_value_dump(func), action);
    status = static_cast<const CRawFunction*>(func.ptr)->call(*thread, args, offset, argc);
  } else if (mode == VM_CALL_MODE_CONSTRUCT) {
    bool missing = true;
    {
      CWithPasses with(self, other, current_self);
      for (bool pass = with.Any(); pass; pass = with.Next()) {
        result = ConstructSlice(self, other, func, args, offset, argc);
        missing = false;
      }
    }
    if (missing) result = ConstructSlice(self, other, func, args, offset, argc);
  } else if (const CScriptRef* native = argc >= 0 && argc <= kFewArguments ? NativeMethod(func) : nullptr) {
    if (!StructAccess(*native, args, offset, argc, &result)) result = CallNative(*native, args, offset, argc);
  } else {
    result = CallSlice(self, other, func, args, offset, argc);
  }
  if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_error)) return false;
  state.vm_group_call_call_func_result = std::move(result);
  state.vm_group_call_call_func_status = status;
  return true;
}

CEnumValue* vm_group_call_call_value(vrs_thread* thread, const CEnumValue* action, const RValue& func,
                                     const CArgList& args, int32_t offset, int32_t argc) {
  CTessState& state = Tess();
  if (!vm_group_call_is_method(func)) {
    if (!vm_group_call_is_numeric(func))
      return thread->h_proc_error2("Script index must be a number, got " + vrs_value_dump(func), action);
    if (!vm_group_call_script_exists(func))
      return thread->h_proc_error2("Trying to call invalid script index " + vrs_value_print(func), action);
  }
  if (!vm_group_call_call_func(thread, action, func, RValue_MakeReal(kModeValue), args, offset, argc))
    return state.vrs_thread_proc_result_error.get();
  thread->h_result = state.vm_group_call_call_func_result;
  return state.vm_group_call_call_func_status;
}

CEnumValue* vm_group_call_on_call_func(vrs_thread* thread, CEnumValue* action) {
  CTessState& state = Tess();
  vrs_stack& stack = thread->h_scope->h_stack;
  if (const CScriptRef* ref = vm_group_call_builtin_of(*action)) {
    const CVmBuiltinCall call{Count(action->ValueAt(2)), vm_group_call_builtin_checks(*action),
                              Tess_Truth(action->ValueAt(6))};
    return vm_group_call_builtin_in_place(*thread, *action, *ref, call);
  }
  const int32_t n = Count(action->ValueAt(2));
  const int32_t first = stack.Depth() - n + 1;
  // The arguments are read where they lie and leave the stack on every way out.
  CStackDrop drop{stack, n};
  const bool made = vm_group_call_check_func_args(thread, action, action->ValueAt(3), action->ValueAt(4),
                                                  stack.Args(), first, n) &&
                    vm_group_call_call_func(thread, action, action->ValueAt(1), action->ValueAt(5), stack.Args(),
                                            first, n);
  drop.Now();
  if (!made) return state.vrs_thread_proc_result_error.get();
  if (Tess_Truth(action->ValueAt(6))) vrs_stack_push(stack, state.vm_group_call_call_func_result.Get());
  return state.vm_group_call_call_func_status;
}

CEnumValue* vm_group_call_on_call_script_id(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  const int32_t n = Count(action->ValueAt(1));
  const int32_t at = stack.Depth() - n;
  // A literal's call drops the callee and the arguments itself, the stack
  // holding them until then.
  CVmLiteralCallee literal;
  if (n >= 0 && n < VM_CALL_ARGUMENT_LIMIT && vm_group_call_literal_callee(*thread, stack.At(at), &literal))
    return vm_group_call_literal_call(*thread, literal, n, 1);
  CStackDrop drop{stack, n + 1};
  const CTessValue callee(stack.At(at));
  return vm_group_call_call_value(thread, action, callee.Get(), stack.Args(), at + 1, n);
}

CEnumValue* vm_group_call_on_call_script_with_array(vrs_thread* thread, CEnumValue* action) {
  vrs_stack& stack = thread->h_scope->h_stack;
  CTessValue args = vrs_stack_pop(stack);
  CTessValue callee = vrs_stack_pop(stack);
  if (args.Kind() != RVK_ARRAY)
    return thread->h_proc_error2("Expected an array with arguments, got " + vrs_value_dump(args.Get()), action);
  return vm_group_call_call_value(thread, action, callee.Get(), args.Get(), 0, args.Get().arr->m_length);
}

bool vm_group_call_is_numeric(const RValue& v) {
  const uint32_t kind = RValue_Kind(&v);
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

bool vm_group_call_is_method(const RValue& v) { return RValue_Kind(&v) == RVK_OBJECT && JS_IsCallable(&v); }

bool vm_group_call_script_exists(const RValue& v) {
  int64_t id = RValue_ToInt64(&v);
  if (id >= FUNCTION_INDEX_SCRIPT_BASE) id -= FUNCTION_INDEX_SCRIPT_BASE;
  return id >= 0 && id <= INT32_MAX && Script_Exists(static_cast<int32_t>(id));
}
