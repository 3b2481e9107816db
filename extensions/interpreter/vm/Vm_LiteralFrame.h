// Calls of function literals run in their caller's loop. The body's first
// frame goes on the calling thread over a mark (h_literal) that the end of
// its list, an error that no handler of its own frames takes, a wait, the
// error texts and the call stack recognise, so that to everything that sees
// it the call is still a thread of its own: its error is logged and gives
// undefined, its wait gives undefined and leaves its frames waiting as a
// thread on the program's wait list, its call stack and its depth bound
// start at its first frame, and it counts as one run more in the nesting
// of runs. Only a call nothing else would see as a thread takes this way
// (no callback, no exceptions let through, no error's text pending).
#pragma once

#include <cstdint>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

class vrs_program;
class vrs_script;

// Whether a call of a literal of that program may run in thread's loop.
bool vm_group_call_literal_inline(const vrs_thread& thread, const vrs_program& program);
// The body's frame made current on thread with self and other the call
// defaults (just set): its arguments the top n values of the current
// scope's stack, taken off, and the `below` values under them dropped.
// Answers the step's result (sync_scope).
CEnumValue* vm_group_call_literal_enter(vrs_thread& thread, vrs_program& program, const vrs_script& script,
                                        int32_t n, int32_t below);
// The nearest mark of the thread's chain (the frame of the innermost
// literal call running in its loop), null when none.
vrs_thread_scope* vm_group_call_literal_frame(const vrs_thread& thread);
// The thread's error ended that call: "Runtime error: " and the error's
// text logged, its frames released, the caller current and running with
// an undefined result and no error.
void vm_group_call_literal_failed(vrs_thread& thread);
// A wait in that call's frames: they go on as a thread of their own,
// waiting on the wait's program's list; the caller resumes with an
// undefined result. False, nothing done, when no such call runs.
bool vm_group_call_literal_wait(vrs_thread& thread, const CTessValue& time);

// A scope's list ended and its caller takes over: a mark's call leaves the
// nesting of runs, and the caller has its own last error's position again.
inline void vm_group_call_literal_leave(vrs_thread& thread, const vrs_thread_scope& scope) {
  if (!scope.h_literal) return;
  --Tess().vrs_thread_exec_depth;
  thread.h_error_pos = scope.h_literal_error_pos;
}
