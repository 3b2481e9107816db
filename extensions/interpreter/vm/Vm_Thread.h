// An interpreter thread, first form: what compile-time calls need of one
// (a status that code failing on the thread's behalf sets, with its
// message), and the thread on whose behalf interpreted code runs. The
// execution loop joins it with the virtual machine.
#pragma once

#include <string>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Value.h"

class vrs_program;
class vrs_pos;
class CEnumValue;
class QZObjectBase;

struct vrs_thread {
  // Undefined self or other (null) take the thread's defaults.
  vrs_thread(vrs_program* program, const CActionList* actions, CTessValue args, CTessValue locals,
             QZObjectBase* self, QZObjectBase* other, double offset);

  vrs_program* h_program;
  const CActionList* h_actions;
  CTessValue h_args;
  CTessValue h_locals;
  QZObjectBase* h_self;
  QZObjectBase* h_other;
  double h_offset;
  CTessValue h_status;  // one of the vrs_thread_status_ values, compared by identity
  std::string h_error_text;
  vrs_pos* h_error_pos = nullptr;  // where the last error was recorded

  // Records an error at the instruction: the text "[error] " + message +
  // "\n called from " + the instruction's position, that position, and the
  // error status. h_proc_error answers false, h_proc_error2 the error result.
  bool h_proc_error(const std::string& message, const CEnumValue* action);
  CEnumValue* h_proc_error2(const std::string& message, const CEnumValue* action);
  // The error text for a message at pos (its caller lines come with scopes).
  std::string h_stack_error(const vrs_pos* pos, const std::string& message) const;
};

// Whether the status is that value (the status values are distinct arrays).
bool vrs_thread_status_is(const CTessValue& status, const CTessValue& which);

// Makes thread the current one until the scope ends, on every way out.
class CCurrentThread {
 public:
  explicit CCurrentThread(vrs_thread* thread);
  ~CCurrentThread();
  CCurrentThread(const CCurrentThread&) = delete;
  CCurrentThread& operator=(const CCurrentThread&) = delete;

 private:
  vrs_thread* m_saved;
};

// Throws "Calls only support up to 81 arguments at this time".
[[noreturn]] void vm_vrs_thread_exec_slice_error();
