#include "extensions/interpreter/vm/Vm_LiteralFrame.h"

#include <string>
#include <utility>

#include "Files/Code/Array.h"

#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/vm/Vm_CallFrame.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_LoopSteps.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
// Takes the call's frames (the current one down to its mark) off the
// thread: the caller is current again, the mark the last of the frames
// handed back, no call's mark any more and one run less in the nesting.
vrs_thread_scope_ref Detach(vrs_thread& thread, vrs_thread_scope& mark) {
  vrs_thread_scope_ref caller = std::move(mark.h_next);
  mark.h_literal = false;
  thread.h_error_pos = mark.h_literal_error_pos;
  vrs_thread_scope_ref frames = std::move(thread.h_scope);
  thread.h_scope = std::move(caller);
  --Tess().vrs_thread_exec_depth;
  return frames;
}
}  // namespace

bool vm_group_call_literal_inline(const vrs_thread& thread, const vrs_program& program) {
  const CTessState& state = Tess();
  // The running thread, whose loop takes the frame on; a thread that holds
  // an error's text keeps it, which the call's own error would overwrite.
  return state.vrs_thread_current == &thread && !state.vrs_thread_allow_exceptions && !program.h_callback &&
         state.vrs_thread_exec_depth < state.vrs_thread_exec_depth_limit && thread.h_error_text.empty();
}

CEnumValue* vm_group_call_literal_enter(vrs_thread& thread, vrs_program& program, const vrs_script& script,
                                        int32_t n, int32_t below) {
  CTessState& state = Tess();
  vrs_stack& stack = thread.h_scope->h_stack;
  // A thread's first frame: depth 1, no caller of its own.
  vrs_thread_scope_ref frame =
      vm_call_take_frame(script.h_actions.get(), state.tess_custom_self.Get(), state.tess_custom_other.Get());
  frame->h_code = vm_code_of(script);
  frame->h_program = &program;
  frame->h_recycle = true;
  frame->h_literal = true;
  frame->h_literal_error_pos = thread.h_error_pos;
  vm_call_take_arguments(frame->h_args, stack, n);
  const RValue& args = frame->h_args.Get();
  const auto count = static_cast<int32_t>(script.h_arguments);
  if (!(RValue_Kind(&args) == RVK_ARRAY && args.arr && args.arr->m_length >= count))
    vrs_value_list_pad_to_size_with_null(args, count);
  vm_call_take_array(frame->h_locals, static_cast<int32_t>(script.h_locals));
  for (int32_t i = 0; i < below; ++i) vrs_stack_discard(stack);  // the callee (or receiver), one value
  frame->h_next = std::move(thread.h_scope);
  thread.h_scope = std::move(frame);
  ++state.vrs_thread_exec_depth;
  return state.vrs_thread_proc_result_sync_scope.get();
}

vrs_thread_scope* vm_group_call_literal_frame(const vrs_thread& thread) {
  for (vrs_thread_scope* q = thread.h_scope.get(); q; q = q->h_next.get())
    if (q->h_literal) return q;
  return nullptr;
}

void vm_group_call_literal_failed(vrs_thread& thread) {
  vrs_thread_scope* mark = vm_group_call_literal_frame(thread);
  CTessState& state = Tess();
  const std::string text = thread.h_get_error();
  // Its frames end as their own thread's run ends them on an error.
  for (vrs_thread_scope* q = thread.h_scope.get(); q; q = q == mark ? nullptr : q->h_next.get())
    vm_loop_release_with(*q);
  vrs_thread_scope_keep(Detach(thread, *mark));
  thread.h_status.SetFromHeld(state.vrs_thread_status_running);
  thread.h_result.SetUndefined();
  thread.h_error_text.clear();
  tess_log("Runtime error: " + text, RValue_MakeReal(2));
}

bool vm_group_call_literal_wait(vrs_thread& thread, const CTessValue& time) {
  vrs_thread_scope* mark = vm_group_call_literal_frame(thread);
  if (!mark) return false;
  CTessState& state = Tess();
  vrs_program* program = mark->h_program;
  vrs_program* lister = thread.h_scope->h_program;
  vrs_thread_ref waiting = vrs_thread_take(program, mark->h_actions);
  vrs_thread_scope_keep(std::move(waiting->h_scope));
  waiting->h_error_pos = thread.h_error_pos;
  waiting->h_scope = Detach(thread, *mark);
  waiting->h_status.SetFromHeld(state.vrs_thread_status_waiting);
  waiting->h_wait_time = vm_group_call_is_numeric(time.Get()) ? time : CTessValue::Real(0);
  if (program) waiting->h_time_tag = program->h_time_tag;
  if (lister) lister->h_wait_list.push_back(std::move(waiting));
  thread.h_result.SetUndefined();
  return true;
}
