// The steps both instruction loops take alike (the record loop of
// Vm_ThreadExec.cpp and the compact loop of Vm_CodeRun.cpp): one handler's
// run, and the end of a scope's list.
#pragma once

#include <cstddef>

#include "Files/Code/QZVRSException.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_CallFrame.h"
#include "extensions/interpreter/vm/Vm_Guard.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

inline size_t vm_loop_list_size(const vrs_thread_scope& scope) {
  return scope.h_actions ? scope.h_actions->size() : 0;
}

// Gives a scope's with-loops back to their pools, once.
inline void vm_loop_release_with(vrs_thread_scope& scope) {
  if (!scope.h_with) return;
  vrs_with_scope_destroy(scope.h_with);
  scope.h_with.reset();
}

// The list of the scope is over: its with-loops go back, the top of its
// stack (or 0) is the thread's result, a call's arrays become spares.
inline void vm_loop_end_list(vrs_thread& thread, vrs_thread_scope& scope) {
  vm_loop_release_with(scope);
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
inline bool vm_loop_returns_to_caller(const vrs_thread& thread, const vrs_thread_scope& scope) {
  return scope.h_next && !(scope.h_offset < double(vm_loop_list_size(scope))) &&
         vrs_thread_status_is(thread.h_status, Tess().vrs_thread_status_running);
}

// One instruction's step (its handler, or a direct form of it); with allow
// false a script exception leaving the step becomes the thread's error at
// the instruction.
template <bool kAllow, typename F>
CEnumValue* vm_loop_run_step(vrs_thread& thread, CEnumValue* action, F&& step) {
  if constexpr (kAllow) {
    return step();
  } else {
    try {
      return step();
    } catch (const QZVRSException& e) {
      thread.h_proc_error(vm_guard_native(e).Get(), action);
      return Tess().vrs_thread_proc_result_error.get();
    }
  }
}
template <bool kAllow>
CEnumValue* vm_loop_run_one(vrs_thread& thread, CActionHandler handler, CEnumValue* action) {
  return vm_loop_run_step<kAllow>(thread, action, [&] { return handler(&thread, action); });
}
