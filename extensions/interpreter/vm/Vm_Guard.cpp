// Guarded steps: the thrown value of a caught script exception.
#include "extensions/interpreter/vm/Vm_Guard.h"

#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"

CTessValue vm_guard_native(const QZVRSException& e) {
  const RValue& thrown = e.Value();
  CTessValue record = vrs_std_lyre_Exception_caught(thrown);
  // A value that was no record yet (the runner's exception struct of a
  // run-time error) is itself what was thrown: its message and frames are
  // the error's text, not the text of the new record around it.
  if (RValue_Kind(&thrown) != RVK_OBJECT || record.Get().obj != thrown.obj) return CTessValue(thrown);
  return Tess_CallBuiltin("variable_struct_get", {record.Get(), CTessValue::String("h_native").Get()});
}

CEnumValue* vm_guard_report(vrs_thread* thread, const CEnumValue* action, const QZVRSException& e) {
  return thread->h_proc_error2(vm_guard_native(e).Get(), action);
}
