// new C(a1, ..., an): the callee and its arguments off the stack, the callee
// checked, and the construction in the call's construct mode; a function
// literal instead runs its body with a new struct as its self.
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Script/Table/Script_Main.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {

// After the body ran: the struct is the value, unless the thread failed.
CEnumValue* ConstructDone(vrs_thread* thread, const CTessValue& made) {
  CTessState& state = Tess();
  if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_error))
    return state.vrs_thread_proc_result_error.get();
  thread->h_result = made;
  return state.vrs_thread_proc_result_ok.get();
}

// The literal's body called with the new struct as its self and the
// current self as its other; the struct is the value.
CEnumValue* ConstructLiteral(vrs_thread* thread, const CTessValue& rebound, const CTessValue& made,
                             const CTessValue& popped, int32_t n) {
  CTessState& state = Tess();
  if (n >= VM_CALL_ARGUMENT_LIMIT) vm_impl_vrs_thread_construct_error();
  const RValue& current = thread->h_scope->h_inst.Peek(0);
  QZObjectBase* other = RValue_Kind(&current) == RVK_OBJECT ? current.obj : nullptr;
  state.vm_vrs_thread_exec_slice_funcs[static_cast<size_t>(n)](nullptr, other, rebound.Get(), popped.Get(), 1);
  return ConstructDone(thread, made);
}

// The top n + 1 values (the callee and its arguments) leave the stack when
// the construction that reads them where they lie ends, whichever way.
class CStackArgs {
 public:
  CStackArgs(vrs_stack& stack, int32_t n) : m_stack(stack), m_n(n), m_first(stack.Depth() - n + 1) {}
  ~CStackArgs() {
    if (m_taken) vrs_stack_discard_multi(m_stack, m_n + 1);
  }
  CStackArgs(const CStackArgs&) = delete;
  CStackArgs& operator=(const CStackArgs&) = delete;
  const RValue& Callee() const { return m_stack.At(m_first - 1); }
  RValue* Arg(int32_t i) { return &m_stack.Slot(m_first + i); }
  void Leave() { m_taken = false; }

 private:
  vrs_stack& m_stack;
  int32_t m_n;
  int32_t m_first;
  bool m_taken = true;
};

// new of a function literal's value (every constructor), its callee and
// arguments read on the stack, so a construction makes no runner array of
// them; null, the stack as it was, when the callee is not such a value.
CEnumValue* ConstructLiteralInPlace(vrs_thread* thread, int32_t n) {
  if (n >= VM_CALL_ARGUMENT_LIMIT) return nullptr;
  CStackArgs on_stack(thread->h_scope->h_stack, n);
  if (!vm_group_call_is_method(on_stack.Callee())) {
    on_stack.Leave();
    return nullptr;
  }
  ScopedRValue fresh;
  Struct_Create(fresh.value());
  CTessValue made(*fresh.value());
  const RValue& current = thread->h_scope->h_inst.Peek(0);
  QZObjectBase* other = RValue_Kind(&current) == RVK_OBJECT ? current.obj : nullptr;
  RValue* args[VM_CALL_ARGUMENT_LIMIT];
  for (int32_t i = 0; i < n; ++i) args[i] = on_stack.Arg(i);
  ScopedRValue out;
  if (!vm_group_call_literal_construct(on_stack.Callee(), made.Get(), other, n, args, out.value())) {
    on_stack.Leave();
    return nullptr;
  }
  return ConstructDone(thread, made);
}
}  // namespace

CEnumValue* vm_group_call_on_construct(vrs_thread* thread, CEnumValue* action) {
  CTessState& state = Tess();
  const RValue& count = action->ValueAt(1);
  const int32_t n = RValue_Kind(&count) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&count));
  if (CEnumValue* done = ConstructLiteralInPlace(thread, n)) return done;
  CTessValue popped = vrs_stack_pop_multi(thread->h_scope->h_stack, n + 1);
  const CTessValue callee(popped.Get().arr->m_items[0]);
  if (vm_group_call_is_numeric(callee.Get())) {
    if (!vm_group_call_script_exists(callee.Get()))
      return thread->h_proc_error2(vrs_value_print(callee.Get()) + " is not a valid script index.", action);
  } else if (!vm_group_call_is_method(callee.Get())) {
    return thread->h_proc_error2(vrs_value_print(callee.Get()) + " (" + vrs_value_get_type(callee.Get()) +
                                     ") is not a callable type.",
                                 action);
  } else {
    ScopedRValue fresh;
    Struct_Create(fresh.value());
    CTessValue made(*fresh.value());
    if (n < VM_CALL_ARGUMENT_LIMIT) {
      const RValue& current = thread->h_scope->h_inst.Peek(0);
      QZObjectBase* other = RValue_Kind(&current) == RVK_OBJECT ? current.obj : nullptr;
      RValue* args[VM_CALL_ARGUMENT_LIMIT];
      for (int32_t i = 0; i < n; ++i) args[i] = &popped.Get().arr->m_items[1 + i];
      ScopedRValue out;
      if (vm_group_call_literal_construct(callee.Get(), made.Get(), other, n, args, out.value()))
        return ConstructDone(thread, made);
    }
    CTessValue rebound = vm_group_call_literal_rebound(callee.Get(), made.Get());
    if (!rebound.IsUndefined()) return ConstructLiteral(thread, rebound, made, popped, n);
  }
  if (!vm_group_call_call_func(thread, action, callee.Get(), RValue_MakeReal(VM_CALL_MODE_CONSTRUCT), popped.Get(), 1, n))
    return state.vrs_thread_proc_result_error.get();
  thread->h_result = state.vm_group_call_call_func_result;
  return state.vm_group_call_call_func_status;
}
