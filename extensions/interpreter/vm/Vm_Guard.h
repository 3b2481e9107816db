// Guarded steps of instruction handlers: a script exception raised inside
// one (a run-time error of the runner, a value a callee threw) is reported
// at the instruction as the thrown value itself, the h_native of the
// exception record, and the handler answers the error result.
#pragma once

#include <utility>

#include "Files/Code/QZVRSException.h"

#include "extensions/interpreter/vm/Vm_Thread.h"

// The value a caught script exception carries: its record's h_native.
CTessValue vm_guard_native(const QZVRSException& e);

// Records the caught exception's value as the thread's error at the action:
// the error result.
CEnumValue* vm_guard_report(vrs_thread* thread, const CEnumValue* action, const QZVRSException& e);

// Runs step(), which answers a proc result; one that throws a script
// exception answers the error result, the thrown value reported at action.
template <class F>
CEnumValue* vm_guarded(vrs_thread* thread, const CEnumValue* action, F&& step) {
  try {
    return std::forward<F>(step)();
  } catch (const QZVRSException& e) {
    return vm_guard_report(thread, action, e);
  }
}
