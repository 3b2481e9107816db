// The execution loop of a thread: the current scope's instructions one by
// one through the handler table, scope changes that calls make, the end of
// a scope's list (its value to h_result, the caller resumed), and errors
// sent to the nearest exception handler along the chain.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/QZVRSException.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_InPlace.h"
#include "extensions/interpreter/vm/Vm_OpTable.h"
#include "extensions/interpreter/vm/Vm_StepBudget.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
// One h_exec more on the native stack for as long as it runs; the current
// thread is put back on every way out, an exception leaving the loop too.
class CExecRun {
 public:
  explicit CExecRun(vrs_thread* thread) : m_state(Tess()), m_previous(m_state.vrs_thread_current) {
    m_state.vrs_thread_current = thread;
    ++m_state.vrs_thread_exec_depth;
  }
  ~CExecRun() {
    --m_state.vrs_thread_exec_depth;
    m_state.vrs_thread_current = m_previous;
  }
  CExecRun(const CExecRun&) = delete;
  CExecRun& operator=(const CExecRun&) = delete;
  bool TooDeep() const { return m_state.vrs_thread_exec_depth > m_state.vrs_thread_exec_depth_limit; }

 private:
  CTessState& m_state;
  vrs_thread* m_previous;
};

size_t ListSize(const vrs_thread_scope& scope) { return scope.h_actions ? scope.h_actions->size() : 0; }

// Gives a scope's with-loops back to their pools, once.
void ReleaseWith(vrs_thread_scope& scope) {
  if (!scope.h_with) return;
  vrs_with_scope_destroy(scope.h_with);
  scope.h_with.reset();
}

// The list of the scope is over: its with-loops go back, the top of its
// stack (or 0) is the thread's result, a call's arrays become spares.
void EndList(vrs_thread& thread, vrs_thread_scope& scope) {
  ReleaseWith(scope);
  const vrs_stack& stack = scope.h_stack;
  if (stack.Depth() > 0) {
    thread.h_result.Set(stack.Peek());
  } else {
    thread.h_result = CTessValue::Real(0);
  }
  vm_group_call_recycle(scope);
}

// Whether the list of a scope with a caller ended with the thread still
// running: the caller then goes on in the same loop.
bool ReturnsToCaller(const vrs_thread& thread, const vrs_thread_scope& scope) {
  return scope.h_next && !(scope.h_offset < double(ListSize(scope))) &&
         vrs_thread_status_is(thread.h_status, Tess().vrs_thread_status_running);
}

// One instruction; with allow false a script exception leaving the handler
// becomes the thread's error at it.
template <bool kAllow>
CEnumValue* RunOne(vrs_thread& thread, CActionHandler handler, CEnumValue* action) {
  if constexpr (kAllow) {
    return handler(&thread, action);
  } else {
    try {
      return handler(&thread, action);
    } catch (const QZVRSException& e) {
      thread.h_proc_error(vm_guard_native(e).Get(), action);
      return Tess().vrs_thread_proc_result_error.get();
    }
  }
}

// The kinds the loop runs in place, with the handlers whose direct paths
// it takes for them.
struct CInPlaceKind {
  int kind;
  CActionHandler handler;
};
constexpr CInPlaceKind kInPlaceKinds[] = {
    {VRS_ACTION_NUMBER, vm_group_literal_on_number},    {VRS_ACTION_LOCAL, vm_group_local_on_local},
    {VRS_ACTION_LOCAL_SET, vm_group_local_on_local_set}, {VRS_ACTION_LOCAL_AOP, vm_group_local_on_local_aop},
    {VRS_ACTION_BIN_OP, vm_group_op_on_bin_op},          {VRS_ACTION_ARG_CONST, vm_group_arg_on_arg_const},
    {VRS_ACTION_INDEX, vm_group_array_on_index},         {VRS_ACTION_INDEX_SET, vm_group_array_on_index_set},
    {VRS_ACTION_JUMP, vm_group_jump_on_jump},            {VRS_ACTION_JUMP_IF, vm_group_jump_on_jump_if},
    {VRS_ACTION_JUMP_UNLESS, vm_group_jump_on_jump_unless}, {VRS_ACTION_RESULT, vm_group_literal_on_result},
    {VRS_ACTION_RETURN, vm_group_jump_on_return},
};

// What the instruction loop reads for every instruction, taken from the
// state once a run (the tables are set up before code runs): the handler
// table and which of the in-place kinds still have their start-up handler
// there, the two results that stop or move the loop, the error status's
// array (statuses are told apart by identity; null when it is no array).
struct CLoopTables {
  const CActionHandler* handlers;
  size_t count;
  uint64_t in_place[2];  // a bit per kind index below 128
  const COperatorImpl* operators;  // vm_group_op_entries
  const CEnumValue* error;
  const CEnumValue* sync_scope;
  const CTessValue* error_status;
  const RefDynamicArrayOfRValue* error_array;

  [[gnu::always_inline]] bool InPlace(int kind) const {
    const auto k = static_cast<unsigned>(kind);
    return k < 128 && ((in_place[k >> 6] >> (k & 63)) & 1);
  }
};

CLoopTables LoopTables(const CTessState& state) {
  const RValue& status = state.vrs_thread_status_error.Get();
  CLoopTables tables{state.vm_v2_vrs_thread_v2_handlers.data(),
                     state.vm_v2_vrs_thread_v2_handlers.size(),
                     {0, 0},
                     vm_group_op_entries(state),
                     state.vrs_thread_proc_result_error.get(),
                     state.vrs_thread_proc_result_sync_scope.get(),
                     &state.vrs_thread_status_error,
                     RValue_Kind(&status) == RVK_ARRAY ? status.arr : nullptr};
  for (const CInPlaceKind& k : kInPlaceKinds) {
    const auto i = static_cast<size_t>(k.kind);
    if (i < tables.count && tables.handlers[i] == k.handler) tables.in_place[i >> 6] |= uint64_t{1} << (i & 63);
  }
  return tables;
}

CActionHandler HandlerOf(const CLoopTables& tables, const CEnumValue* action) {
  // A negative index turns into one past any table.
  const auto index = static_cast<size_t>(static_cast<unsigned>(action->Index()));
  CActionHandler handler = index < tables.count ? tables.handlers[index] : nullptr;
  return handler ? handler : vm_v2_vrs_thread_v2_on_unknown;
}

// vrs_thread_status_is(status, error): against an array, the same array.
bool InError(const vrs_thread& thread, const CLoopTables& tables) {
  const RValue& status = thread.h_status.Get();
  if (tables.error_array) return status.arr == tables.error_array && RValue_Kind(&status) == RVK_ARRAY;
  return vrs_thread_status_is(thread.h_status, *tables.error_status);
}

// The instruction after the one at index k when it runs in place, else
// null: the next of the instructions the loop joins. With an instruction
// budget, joined instructions take their steps as the loop would: extra is
// how many this join would have taken then, and none joins past the
// budget's end.
[[gnu::always_inline]] inline const CEnumValue* Following(const CLoopTables& tables, const CActionList& actions,
                                                          size_t k, int extra) {
#ifdef QZ_TESSLET_STEP_BUDGET
  if (!vm_step_budget_allows(extra)) return nullptr;
#else
  (void)extra;
#endif
  if (k + 1 >= actions.size()) return nullptr;
  const CEnumValue* next = actions[k + 1].get();
  return next && tables.InPlace(next->Index()) ? next : nullptr;
}

// A join done: the steps of its instructions past the first.
[[gnu::always_inline]] inline bool Joined(int extra) {
#ifdef QZ_TESSLET_STEP_BUDGET
  for (int i = 0; i < extra; ++i) vm_step_budget_take();
#else
  (void)extra;
#endif
  return true;
}

// The jump_if or jump_unless after index k when it runs in place on a
// real result (its target a real), else null; jumpWhen says which.
[[gnu::always_inline]] inline const CEnumValue* JumpAfter(const CLoopTables& tables, const CActionList& actions,
                                                          size_t k, int extra, bool* jumpWhen) {
  const CEnumValue* jump = Following(tables, actions, k, extra);
  if (!jump) return nullptr;
  const int kind = jump->Index();
  if ((kind != VRS_ACTION_JUMP_UNLESS && kind != VRS_ACTION_JUMP_IF) || RValue_Kind(&jump->ValueAt(1)) != RVK_REAL)
    return nullptr;
  *jumpWhen = kind == VRS_ACTION_JUMP_IF;
  return jump;
}

// bin_op, joined with a jump that takes its result.
[[gnu::always_inline]] inline bool RunBinOp(const CLoopTables& tables, vrs_thread_scope& scope, double& next,
                                            const CEnumValue* action, size_t k) {
  bool when = false;
  if (const CEnumValue* jump = JumpAfter(tables, *scope.h_actions, k, 1, &when)) {
    if (vm_in_place_op_then_jump(tables.operators, scope, next, action, jump, when)) return Joined(1);
  }
  return vm_in_place_bin_op(tables.operators, scope, action);
}

// number, joined with the bin_op or local_aop that takes its real (and an
// operator's result with the jump that takes it).
[[gnu::always_inline]] inline bool RunNumber(const CLoopTables& tables, vrs_thread_scope& scope, double& next,
                                             const CEnumValue* action, size_t k) {
  const RValue& pushed = action->ValueAt(1);
  if (const CEnumValue* taker = Following(tables, *scope.h_actions, k, 1)) {
    const int kind = taker->Index();
    if (kind == VRS_ACTION_BIN_OP) {
      bool when = false;
      const CEnumValue* jump = JumpAfter(tables, *scope.h_actions, k + 1, 2, &when);
      if (vm_in_place_push_then_bin_op(tables.operators, scope, next, pushed, taker, jump, when))
        return Joined(jump ? 2 : 1);
    }
    if (kind == VRS_ACTION_LOCAL_AOP && vm_in_place_push_then_local_aop(tables.operators, scope, next, pushed, taker))
      return Joined(1);
  }
  return vm_in_place_push_param(scope, action);
}

// A value a local or an argument pushes, joined with the local_aop that
// takes it, or with a number and the operator that takes both (and the
// operator's result with the jump that takes it).
[[gnu::always_inline]] inline bool RunPush(const CLoopTables& tables, vrs_thread_scope& scope, double& next,
                                           const RValue& pushed, size_t k) {
  if (const CEnumValue* taker = Following(tables, *scope.h_actions, k, 1)) {
    const int kind = taker->Index();
    if (kind == VRS_ACTION_LOCAL_AOP && vm_in_place_push_then_local_aop(tables.operators, scope, next, pushed, taker))
      return Joined(1);
    if (kind == VRS_ACTION_NUMBER) {
      const CEnumValue* op = Following(tables, *scope.h_actions, k + 1, 2);
      if (op && op->Index() == VRS_ACTION_BIN_OP) {
        bool when = false;
        const CEnumValue* jump = JumpAfter(tables, *scope.h_actions, k + 2, 3, &when);
        if (vm_in_place_push_then_number_op(tables.operators, scope, next, pushed, taker, op, jump, when))
          return Joined(jump ? 3 : 2);
      }
    }
  }
  vrs_stack_push(scope.h_stack, pushed);
  return true;
}

// The value local pushes; when it reads an array that the next local
// indexes, the number element the three leave, k moved to the index. Null
// when local would not run in place.
[[gnu::always_inline]] inline const RValue* LocalPushed(const CLoopTables& tables, vrs_thread_scope& scope,
                                                        double& next, const CEnumValue* action, size_t& k) {
  const RValue* slot = vm_array_at_real(scope.h_locals, action->ValueAt(1));
  if (!slot || RValue_Kind(slot) != RVK_ARRAY) return slot;
  const CEnumValue* index = Following(tables, *scope.h_actions, k, 1);
  if (!index || index->Index() != VRS_ACTION_LOCAL) return slot;
  const CEnumValue* read = Following(tables, *scope.h_actions, k + 1, 2);
  if (!read || read->Index() != VRS_ACTION_INDEX) return slot;
  const RValue* e = vm_in_place_local_element(scope, *slot, index);
  if (!e) return slot;
  Joined(2);
  vm_in_place_skip(next, 2);
  k += 2;
  return e;
}

// The instruction at index k done in place by its handler's direct path,
// while its kind's handler is still the start-up's; false leaves it to the
// handler. Done in place, an instruction answers ok (or a jump's
// sync_pos), so the checks after a handler would find nothing.
[[gnu::always_inline]] inline bool RunInPlace(const CLoopTables& tables, vrs_thread& thread, vrs_thread_scope& scope,
                                              double& next, const CEnumValue* action, size_t k) {
  const int kind = action->Index();
  if (!tables.InPlace(kind)) return false;
  const RValue* pushed = nullptr;
  switch (kind) {
    case VRS_ACTION_NUMBER: return RunNumber(tables, scope, next, action, k);
    case VRS_ACTION_LOCAL: pushed = LocalPushed(tables, scope, next, action, k); break;
    case VRS_ACTION_LOCAL_SET: return vm_in_place_local_set(scope, action);
    case VRS_ACTION_LOCAL_AOP: return vm_in_place_local_aop(tables.operators, scope, action);
    case VRS_ACTION_BIN_OP: return RunBinOp(tables, scope, next, action, k);
    case VRS_ACTION_ARG_CONST: pushed = vm_in_place_arg_at(scope, action); break;
    case VRS_ACTION_INDEX: return vm_in_place_index(scope);
    case VRS_ACTION_INDEX_SET: return vm_in_place_index_set(scope);
    case VRS_ACTION_JUMP: return vm_in_place_jump(next, action);
    case VRS_ACTION_JUMP_IF: return vm_in_place_jump_truth(scope, next, action, true) >= 0;
    case VRS_ACTION_JUMP_UNLESS: return vm_in_place_jump_truth(scope, next, action, false) >= 0;
    case VRS_ACTION_RESULT: vrs_stack_push(scope.h_stack, thread.h_result.Get()); return true;
    case VRS_ACTION_RETURN: next = double(ListSize(scope)); return true;
    default: __builtin_unreachable();  // only the kinds above have their bit
  }
  // What a local or an argument pushes.
  return pushed && RunPush(tables, scope, next, *pushed, k);
}

// The instruction loop (step A): runs until the list ends, a handler answers
// error or the thread is in error. Answers the scope it stopped in. The
// offset is read afresh after every handler (handlers jump by writing it);
// the instructions done in place move the loop's own copy, written back
// after each; the list's length is read when a call changes the scope.
// Kept out of h_exec: each form is a function of its own, which the
// compiler optimises whole.
template <bool kAllow>
[[gnu::noinline]] vrs_thread_scope_ref RunInstructions(vrs_thread& thread, vrs_thread_scope_ref scope) {
  const CLoopTables tables = LoopTables(Tess());
  vrs_thread_scope* current = scope.get();
  const CActionList* actions = current->h_actions;
  double n = double(ListSize(*current));
  double pos = current->h_offset;
  for (;;) {
    if (!(pos < n)) {
      if (!ReturnsToCaller(thread, *current)) break;
      // What h_exec does at a list's end, without leaving the loop.
      EndList(thread, *current);
      scope = current->h_next;
      thread.h_scope = scope;
      current = scope.get();
      actions = current->h_actions;
      n = double(ListSize(*current));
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
      break;
    }
#ifdef QZ_TESSLET_STEP_BUDGET
    if (!vm_step_budget_take()) {
      thread.h_proc_error("The instruction budget is spent", action);
      break;
    }
#endif
    if (RunInPlace(tables, thread, *current, next, action, k)) {
      current->h_offset = next;
      pos = next;
      continue;
    }
    CEnumValue* r = RunOne<kAllow>(thread, HandlerOf(tables, action), action);
    if (r == tables.error || InError(thread, tables)) break;
    if (r == tables.sync_scope) {
      scope = thread.h_scope;
      current = scope.get();
      actions = current->h_actions;
      n = double(ListSize(*current));
    }
    pos = current->h_offset;
  }
  return scope;
}

vrs_thread_scope_ref RunInstructions(vrs_thread& thread, vrs_thread_scope_ref scope, bool allow) {
  return allow ? RunInstructions<true>(thread, std::move(scope)) : RunInstructions<false>(thread, std::move(scope));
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
    ReleaseWith(*scope);
    scope = scope->h_next;
    unwound = true;
  }
  if (!scope) return nullptr;
  const vrs_link& cell = *scope->h_xhdl;
  scope->h_offset = RValue_ToReal(cell.h_value.Ptr());
  thread.h_status = Tess().vrs_thread_status_running;
  if (cell.h_stack_depth >= 0) {
    RestoreAtTry(*scope, cell);
  } else if (unwound) {
    ReleaseWith(*scope);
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
  for (vrs_thread_scope* q = scope; q; q = q->h_next.get()) ReleaseWith(*q);
  thread.h_result.SetUndefined();
  CallBack(thread);
  thread.h_scope.reset();
}
}  // namespace

void vrs_thread::h_exec() {
  if (!h_scope) return;  // done or failed: nothing is left to run
  CExecRun run(this);
  CTessState& state = Tess();
  vrs_thread_scope_ref scope = h_scope;
  const bool allow = state.vrs_thread_allow_exceptions;
  h_status = state.vrs_thread_status_running;
  if (run.TooDeep()) {
    // Forks and literal calls run threads on the native stack: bounded.
    const CActionList* actions = scope->h_actions;
    const double at = scope->h_offset > 0 ? scope->h_offset - 1 : 0;
    const CEnumValue* action =
        actions && at < double(actions->size()) ? (*actions)[static_cast<size_t>(at)].get() : nullptr;
    h_proc_error(vm_group_call_too_deep_text(state.vrs_thread_exec_depth_limit), action);
    Abandon(*this, scope.get());
    return;
  }
  for (;;) {
    scope = RunInstructions(*this, scope, allow);
#ifdef QZ_TESSLET_STEP_BUDGET
    if (vm_step_budget_spent() && vrs_thread_status_is(h_status, state.vrs_thread_status_error)) {
      Abandon(*this, scope.get());
      return;
    }
#endif
    if (vrs_thread_status_is(h_status, state.vrs_thread_status_error)) {
      vrs_thread_scope_ref handler = Unwind(*this, scope);
      if (handler) {
        scope = handler;
        continue;
      }
      h_result.SetUndefined();
      CallBack(*this);
      h_scope.reset();
      return;
    }
    if (scope->h_offset < double(ListSize(*scope)) ||
        !vrs_thread_status_is(h_status, state.vrs_thread_status_running)) {
      h_scope = scope;  // stopped by a wait: it goes on from here
      return;
    }
    // The list is over: the scope ends with the top of its stack, or 0.
    EndList(*this, *scope);
    if (scope->h_next) {
      scope = scope->h_next;
      h_scope = scope;
      continue;
    }
    h_status = state.vrs_thread_status_done;
    CallBack(*this);
    h_scope.reset();
    return;
  }
}
