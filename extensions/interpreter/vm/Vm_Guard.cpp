// Guarded steps: the thrown value of a caught script exception.
#include "extensions/interpreter/vm/Vm_Guard.h"

#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"

CTessValue vm_guard_native(const QZVRSException& e) {
  CTessValue record = vrs_std_lyre_Exception_caught(e.Value());
  // A value that was no record (the runner's error report, a game's thrown
  // value) is wrapped afresh; its record's native value is that value.
  const bool wrapped = RValue_Kind(&e.Value()) != RVK_OBJECT || record.Get().obj != e.Value().obj;
  if (wrapped) return CTessValue(e.Value());
  return Tess_CallBuiltin("variable_struct_get", {record.Get(), CTessValue::String("h_native").Get()});
}

CEnumValue* vm_guard_report(vrs_thread* thread, const CEnumValue* action, const QZVRSException& e) {
  return thread->h_proc_error2(vm_guard_native(e).Get(), action);
}
