// Calls of the scripts of the running program: by name, a new scope on the
// same thread over the arguments taken off the stack.
#include <string>

#include "Files/Code/Code_Conversion.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
// The script a call_script names, or null.
const vrs_script* ScriptOf(const CEnumValue& action) {
  const auto* record = std::get_if<CTessRecord*>(&action.Param(1));
  return record ? dynamic_cast<const vrs_script*>(*record) : nullptr;
}

int32_t Count(const RValue& value) {
  return RValue_Kind(&value) == RVK_UNDEFINED ? 0 : static_cast<int32_t>(RValue_ToInt64(&value));
}
}  // namespace

std::string vm_group_call_too_deep_text(int32_t limit) {
  return "Interpreted calls nested too deeply (" + std::to_string(limit) + ")";
}

vrs_thread_scope_ref vm_group_call_push_scope(vrs_thread& thread, const vrs_script& script, CTessValue args) {
  vrs_thread_scope& scope = *thread.h_scope;
  vrs_value_list_pad_to_size_with_null(args.Get(), static_cast<int32_t>(script.h_arguments));
  const vrs_stack& inst = scope.h_inst;
  const int32_t e = inst.Depth();
  auto callee = std::make_shared<vrs_thread_scope>(
      script.h_actions.get(), 0, std::move(args), CTessValue::NewArray(static_cast<int32_t>(script.h_locals)),
      inst.At(e), e >= 1 ? inst.At(e - 1) : g_UndefinedValue, thread.h_scope);
  callee->h_program = scope.h_program;
  thread.h_scope = callee;
  return callee;
}

CEnumValue* vm_group_call_on_call_script(vrs_thread* thread, CEnumValue* action) {
  CTessState& state = Tess();
  vrs_thread_scope& scope = *thread->h_scope;
  const int32_t n = Count(action->ValueAt(2));
  CTessValue args = vrs_stack_pop_multi(scope.h_stack, n);
  const vrs_script* script = ScriptOf(*action);
  if (!script) return thread->h_proc_error2("Can't execute call_script without its script", action);
  if (scope.h_depth >= state.vrs_thread_scope_depth_limit)
    return thread->h_proc_error2(vm_group_call_too_deep_text(state.vrs_thread_scope_depth_limit), action);
  vm_group_call_push_scope(*thread, *script, std::move(args));
  return state.vrs_thread_proc_result_sync_scope.get();
}
