#include "extensions/interpreter/vm/Vm_Thread.h"

#include <utility>

#include "Files/Code/Code_Compare.h"

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/vm/Vm_Init.h"

vrs_thread::vrs_thread(vrs_program* program, const CActionList* actions, CTessValue args, CTessValue locals,
                       QZObjectBase* self, QZObjectBase* other, double offset)
    : h_program(program),
      h_actions(actions),
      h_args(std::move(args)),
      h_locals(std::move(locals)),
      h_self(self),
      h_other(other),
      h_offset(offset),
      h_status(Tess().vrs_thread_status_none) {}

std::string vrs_thread::h_stack_error(const vrs_pos* pos, const std::string& message) const {
  return "[error] " + message + "\n called from " + (pos ? pos->h_to_string() : std::string("undefined"));
}

bool vrs_thread::h_proc_error(const std::string& message, const CEnumValue* action) {
  vrs_pos* pos = action ? action->Position() : nullptr;
  h_error_text = h_stack_error(pos, message);
  h_error_pos = pos;
  h_status = Tess().vrs_thread_status_error;
  return false;
}

CEnumValue* vrs_thread::h_proc_error2(const std::string& message, const CEnumValue* action) {
  h_proc_error(message, action);
  return Tess().vrs_thread_proc_result_error.get();
}

bool vrs_thread_status_is(const CTessValue& status, const CTessValue& which) {
  const RValue& a = status.Get();
  const RValue& b = which.Get();
  if (RValue_Kind(&a) == RVK_ARRAY || RValue_Kind(&b) == RVK_ARRAY)
    return RValue_Kind(&a) == RVK_ARRAY && RValue_Kind(&b) == RVK_ARRAY && a.arr == b.arr;
  return RValue_Compare(&a, &b, 0.0, false) == 0;
}

CCurrentThread::CCurrentThread(vrs_thread* thread) : m_saved(Tess().vrs_thread_current) {
  Tess().vrs_thread_current = thread;
}

CCurrentThread::~CCurrentThread() { Tess().vrs_thread_current = m_saved; }

void vm_vrs_thread_exec_slice_error() {
  Tess_Throw("Calls only support up to " + std::to_string(VM_CALL_ARGUMENT_LIMIT) + " arguments at this time");
}
