// The execution loop of a thread: the current scope's instructions one by
// one through the handler table, scope changes that calls make, the end of
// a scope's list (its value to h_result, the caller resumed), and errors
// sent to the nearest exception handler along the chain.
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/QZVRSException.h"
#include "Files/GC/GC.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_CallFrame.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_CodeRun.h"
#include "extensions/interpreter/vm/Vm_Collect.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_LiteralFrame.h"
#include "extensions/interpreter/vm/Vm_LoopJoin.h"
#include "extensions/interpreter/vm/Vm_LoopSteps.h"
#include "extensions/interpreter/vm/Vm_LoopTables.h"
#include "extensions/interpreter/vm/Vm_StepBudget.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
// One h_exec more on the native stack for as long as it runs; the current
// thread is put back on every way out, an exception leaving the loop too.
class CExecRun {
 public:
  explicit CExecRun(vrs_thread* thread) : m_state(Tess()), m_previous(m_state.vrs_thread_current) {
    m_state.vrs_thread_current = thread;
    if (m_state.vrs_thread_exec_depth++ == 0) m_state.vm_group_call_young_generation = GC_GetCreationGeneration();
  }
  ~CExecRun() {
    // The outermost run's end: the spares its calls' frames kept go to the list.
    if (--m_state.vrs_thread_exec_depth == 0) {
      vrs_thread_scope_give_spares();
      vm_loop_tables_forget();
    }
    m_state.vrs_thread_current = m_previous;
  }
  CExecRun(const CExecRun&) = delete;
  CExecRun& operator=(const CExecRun&) = delete;
  bool TooDeep() const { return m_state.vrs_thread_exec_depth > m_state.vrs_thread_exec_depth_limit; }

 private:
  CTessState& m_state;
  vrs_thread* m_previous;
};

// The instruction loop (step A): runs until the list ends, a handler answers
// error or the thread is in error. Answers the scope it stopped in. A scope
// whose script's compact code fits its list runs in the compact loop
// (Vm_CodeRun.h) while the tables allow it; the rest, one record at a time
// here. The offset is read afresh after every handler (handlers jump by
// writing it); the instructions done in place move the loop's own copy,
// written back after each; the list's length is read when a call changes
// the scope. Kept out of h_exec: each form is a function of its own, which
// the compiler optimises whole.
template <bool kAllow>
[[gnu::noinline]] void RunInstructions(vrs_thread& thread) {
  CTessState& state = Tess();
  const CLoopTables tables = vm_loop_tables(state);
  // The thread's scope is the one that runs (and, when the loop stops, the
  // one it stopped in); the record loop holds it too while a handler runs.
  vrs_thread_scope_ref scope;
  vrs_thread_scope* current = thread.h_scope.get();
  const CActionList* actions = current->h_actions;
  double n = double(vm_loop_list_size(*current));
  double pos = current->h_offset;
  for (;;) {
    if (tables.code && vm_code_fitting(*current)) {
      current->h_offset = pos;
      // An ended call's frame goes back at once.
      scope.reset();
      const ECodeStop stop = vm_code_run<kAllow>(thread, tables);
      current = thread.h_scope.get();
      if (stop == ECodeStop::Stopped) return;
      actions = current->h_actions;
      n = double(vm_loop_list_size(*current));
      pos = current->h_offset;
    }
    if (scope.get() != current) scope = thread.h_scope;
    if (!(pos < n)) {
      if (!vm_loop_returns_to_caller(thread, *current)) return;
      // What h_exec does at a list's end, without leaving the loop.
      vm_loop_end_list(thread, *current);
      scope.reset();
      vm_group_call_literal_leave(thread, *current);
      vm_group_call_return(thread);
      current = thread.h_scope.get();
      actions = current->h_actions;
      n = double(vm_loop_list_size(*current));
      pos = current->h_offset;
      continue;
    }
    double next = pos + 1;
    current->h_offset = next;
    // Below n, so within the int64 range.
    const auto k = static_cast<size_t>(static_cast<int64_t>(pos));
    CEnumValue* action = pos >= 0 ? (*actions)[k].get() : nullptr;
    if (!action) {
      // A jump before the list's start (or a hole in it): no instruction.
      thread.h_proc_error("No instruction at offset " + Tess_ValueText(RValue_MakeReal(pos)), nullptr);
      return;
    }
#ifdef QZ_TESSLET_STEP_BUDGET
    if (!vm_step_budget_take()) {
      thread.h_proc_error("The instruction budget is spent", action);
      return;
    }
#endif
    if (vm_loop_run_in_place(tables, thread, *current, next, action, k)) {
      current->h_offset = next;
      pos = next;
      continue;
    }
    CEnumValue* r = vm_loop_run_one<kAllow>(thread, vm_loop_handler_of(tables, action), action);
    if (r == tables.error || vm_loop_in_error(thread, tables)) return;
    // Objects are made by handlers, not by the instructions run in place.
    vm_collect_point(state);
    if (r == tables.sync_scope) {
      current = thread.h_scope.get();
      actions = current->h_actions;
      n = double(vm_loop_list_size(*current));
    }
    pos = current->h_offset;
  }
}

void RunInstructions(vrs_thread& thread, bool allow) {
  return allow ? RunInstructions<true>(thread) : RunInstructions<false>(thread);
}

// The scope as its try found it: the with-loops entered since go back to
// their pools, and the operand and instance stacks lose what the failed
// code pushed (a loop's counter below stays, the loop's self slots go).
void RestoreAtTry(vrs_thread_scope& scope, const vrs_link& cell) {
  while (scope.h_with && scope.h_with != cell.h_with) {
    vm__vrs_with_data_vrs_with_data_impl__destroy(*scope.h_with->h_data);
    scope.h_with = scope.h_with->h_next;
  }
  const int32_t operands = scope.h_stack.Depth() - cell.h_stack_depth;
  if (operands > 0) vrs_stack_discard_multi(scope.h_stack, operands);
  const int32_t selves = scope.h_inst.Depth() - cell.h_inst_depth;
  if (selves > 0) vrs_stack_discard_multi(scope.h_inst, selves);
}

// A break or continue leaves a try's block without its finally, and its
// cell stays on the chain: the cell takes no error once the scope's
// instruction (the failed one, or a caller's call) is outside its block or
// the scope holds less than the try found.
bool HasLeftBlock(const vrs_thread_scope& scope, const vrs_link& cell) {
  if (cell.h_stack_depth < 0) return false;  // nothing recorded
  const double at = scope.h_offset - 1;
  const double handler = RValue_ToReal(cell.h_value.Ptr());
  return !(at > cell.h_block_start && at < handler) || scope.h_stack.Depth() < cell.h_stack_depth ||
         scope.h_inst.Depth() < cell.h_inst_depth;
}

// Step B: the scope whose handler takes the error, its offset at the
// handler, or null when no scope of the chain has one. Every scope passed
// over is abandoned: its with-loops go back to their pools, and cells of
// blocks left are dropped on the way. The handler's
// scope is restored as its try recorded it; a cell that recorded nothing
// leaves it as the error left it, only its with-loops ended when a call
// inside them failed.
vrs_thread_scope_ref Unwind(vrs_thread& thread, vrs_thread_scope_ref scope) {
  bool unwound = false;
  while (scope) {
    while (scope->h_xhdl && HasLeftBlock(*scope, *scope->h_xhdl)) scope->h_xhdl = scope->h_xhdl->h_next;
    if (scope->h_xhdl) break;
    // A function literal's call that runs in its caller's loop ends here:
    // the caller's handlers never see its error.
    if (scope->h_literal) return nullptr;
    vm_loop_release_with(*scope);
    scope = scope->h_next;
    unwound = true;
  }
  if (!scope) return nullptr;
  const vrs_link& cell = *scope->h_xhdl;
  scope->h_offset = RValue_ToReal(cell.h_value.Ptr());
  thread.h_status.SetFromHeld(Tess().vrs_thread_status_running);
  if (cell.h_stack_depth >= 0) {
    RestoreAtTry(*scope, cell);
  } else if (unwound) {
    vm_loop_release_with(*scope);
  }
  if (unwound) thread.h_scope = scope;
  return scope;
}

void CallBack(vrs_thread& thread) {
  if (thread.h_callback) thread.h_callback(thread);
}

// The thread ends in its error past every handler: each scope's
// with-loops go back, nothing is left to run.
void Abandon(vrs_thread& thread, vrs_thread_scope* scope) {
  for (vrs_thread_scope* q = scope; q; q = q->h_next.get()) vm_loop_release_with(*q);
  thread.h_result.SetUndefined();
  CallBack(thread);
  vrs_thread_scope_keep(std::move(thread.h_scope));
}
}  // namespace

void vrs_thread::h_exec() {
  if (!h_scope) return;  // done or failed: nothing is left to run
  CExecRun run(this);
  CTessState& state = Tess();
  const bool allow = state.vrs_thread_allow_exceptions;
  h_status.SetFromHeld(state.vrs_thread_status_running);
  if (run.TooDeep()) {
    // Forks and literal calls run threads on the native stack: bounded.
    const vrs_thread_scope& scope = *h_scope;
    const CActionList* actions = scope.h_actions;
    const double at = scope.h_offset > 0 ? scope.h_offset - 1 : 0;
    const CEnumValue* action =
        actions && at < double(actions->size()) ? (*actions)[static_cast<size_t>(at)].get() : nullptr;
    h_proc_error(vm_group_call_too_deep_text(state.vrs_thread_exec_depth_limit), action);
    Abandon(*this, h_scope.get());
    return;
  }
  // The thread's scope is the one that runs and the one the loop stops in.
  for (;;) {
    RunInstructions(*this, allow);
    vrs_thread_scope* scope = h_scope.get();
#ifdef QZ_TESSLET_STEP_BUDGET
    if (vm_step_budget_spent() && vrs_thread_status_is(h_status, state.vrs_thread_status_error)) {
      if (!vm_group_call_literal_frame(*this)) {
        Abandon(*this, scope);
        return;
      }
      // The literal's call ends as its own thread would; the caller goes on to its own stop.
      vm_group_call_literal_failed(*this);
      continue;
    }
#endif
    if (vrs_thread_status_is(h_status, state.vrs_thread_status_error)) {
      // Unwind makes the handler's scope the thread's.
      if (Unwind(*this, h_scope)) continue;
      if (vm_group_call_literal_frame(*this)) {
        vm_group_call_literal_failed(*this);
        continue;
      }
      h_result.SetUndefined();
      CallBack(*this);
      vrs_thread_scope_keep(std::move(h_scope));
      return;
    }
    // Stopped by a wait: it goes on from here.
    if (scope->h_offset < double(vm_loop_list_size(*scope)) ||
        !vrs_thread_status_is(h_status, state.vrs_thread_status_running))
      return;
    // The list is over: the scope ends with the top of its stack, or 0.
    vm_loop_end_list(*this, *scope);
    if (scope->h_next) {
      vm_group_call_literal_leave(*this, *scope);
      vm_group_call_return(*this);
      continue;
    }
    h_status.SetFromHeld(state.vrs_thread_status_done);
    CallBack(*this);
    vrs_thread_scope_keep(std::move(h_scope));
    return;
  }
}
