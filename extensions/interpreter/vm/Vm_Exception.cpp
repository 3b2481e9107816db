// try, catch, finally and throw. A try opens a protected block: a cell on
// its scope's handler chain that names the block's catch and records where
// the block starts and the scope's stack depths and with chain, which the
// loop's unwinding gives back before the catch runs (Vm_ThreadExec.cpp), so
// a caught error leaves no operand, self or with-loop of the failed code
// behind, and a block left by a break or continue catches nothing more. finally closes
// the block when it ends normally and skips the catch code; catch drops the
// cell and takes the error text into its variable; throw is an error
// report of the value's text.
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
// The cell of the innermost open block goes.
void DropHandler(vrs_thread_scope& scope) {
  if (scope.h_xhdl) scope.h_xhdl = scope.h_xhdl->h_next;
}
}  // namespace

CEnumValue* vm_group_special_on_try(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  vrs_link_ref cell = vrs_link_make(CTessValue(action->ValueAt(1)), scope.h_xhdl);
  cell->h_block_start = scope.h_offset - 1;
  cell->h_stack_depth = scope.h_stack.Depth();
  cell->h_inst_depth = scope.h_inst.Depth();
  cell->h_with = scope.h_with;
  scope.h_xhdl = std::move(cell);
  return vm_result_ok();
}

CEnumValue* vm_group_special_on_finally(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  DropHandler(scope);
  scope.h_offset = RValue_ToReal(&action->ValueAt(1));
  return vm_result_sync_pos();
}

CEnumValue* vm_group_special_on_catch(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  DropHandler(scope);
  vm_array_write(scope.h_locals, vm_param_int(action, 1), CTessValue::String(thread->h_error_text).Get());
  thread->h_error_text.clear();
  return vm_result_ok();
}

CEnumValue* vm_group_special_on_throw(vrs_thread* thread, CEnumValue* action) {
  CTessValue value = vrs_stack_pop(thread->h_scope->h_stack);
  return thread->h_proc_error2(vrs_std_Core_stringify(value.Get()), action);
}
