// wait suspends the running thread: its status becomes waiting, its wait
// time the number given (else 0), and its program's wait list holds it; the
// error result ends the loop's run without an error, and the next h_exec
// goes on after the wait (a function literal's call that runs in its
// caller's loop waits as a thread of its own, its caller going on). fork
// splits the thread: a copy of the current scope runs at once to its first
// stop, seeing 1 where the fork's value is used; then the forking thread
// goes on, seeing 0.
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldTarget.h"
#include "extensions/interpreter/vm/Vm_HandlerKit.h"
#include "extensions/interpreter/vm/Vm_LiteralFrame.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

CEnumValue* vm_group_special_on_wait(vrs_thread* thread, CEnumValue* action) {
  CTessState& state = Tess();
  vrs_thread_scope& scope = *thread->h_scope;
  CTessValue time = vrs_stack_pop(scope.h_stack);
  // A literal's call running in its caller's loop waits as its own thread.
  if (vm_group_call_literal_wait(*thread, time)) return state.vrs_thread_proc_result_sync_scope.get();
  thread->h_status.SetFromHeld(state.vrs_thread_status_waiting);
  thread->h_wait_time = vm_group_call_is_numeric(time.Get()) ? time : CTessValue::Real(0);
  if (scope.h_program) scope.h_program->h_wait_list.push_back(thread->shared_from_this());
  return state.vrs_thread_proc_result_error.get();
}

CEnumValue* vm_group_special_on_fork(vrs_thread* thread, CEnumValue* action) {
  const bool out = Tess_Truth(action->ValueAt(1));
  if (out) vrs_stack_push(thread->h_scope->h_stack, RValue_MakeReal(1));
  vrs_thread_ref child = thread->h_fork();
  child->h_exec();
  if (out) vrs_stack_replace(thread->h_scope->h_stack, 1, RValue_MakeReal(0));
  return vm_result_sync_pos();
}
