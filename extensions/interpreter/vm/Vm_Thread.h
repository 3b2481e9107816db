// An interpreter thread: one cooperative run of an interpreted script, from
// its first instruction until its outermost call's list ends, an error that
// no handler takes stops it, or a wait suspends it. Its calls are scopes
// chained through h_next (the current one in h_scope); h_exec runs it
// (Vm_ThreadExec.cpp), the error methods turn errors into text
// (Vm_ThreadError.cpp). Everything runs on the game's main thread; one run
// may run another to its stop inside one instruction (fork, literals), and
// vrs_thread_current names the innermost running thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_BlockPool.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/vm/Vm_Scope.h"

class vrs_program;
class vrs_pos;
class CEnumValue;
class QZObjectBase;

struct vrs_thread;
using vrs_thread_ref = std::shared_ptr<vrs_thread>;

struct vrs_thread : std::enable_shared_from_this<vrs_thread> {
  // A thread in status none whose one scope runs actions from offset with
  // the very argument and local arrays given (not copies). An undefined self
  // or other takes tess_custom_self / tess_custom_other as they are now;
  // any other value stays.
  vrs_thread(vrs_program* program, const CActionList* actions, CTessValue args, CTessValue locals,
             CTessValue self = {}, CTessValue other = {}, double offset = 0);
  // A thread as above at offset 0 whose one scope keeps the arrays its
  // frame holds (the spares of a kept frame, or none): the caller fills
  // them in (a function literal's call).
  struct CFrameArrays {};
  vrs_thread(vrs_program* program, const CActionList* actions, CFrameArrays);
  vrs_thread(const vrs_thread&) = delete;
  vrs_thread& operator=(const vrs_thread&) = delete;

  CTessValue h_result;  // the value of the last scope that ended, or of a call
  CTessValue h_status;  // one of the vrs_thread_status_ values, compared by identity
  // Called with the thread when it becomes done and when it stops on an
  // error nothing caught; empty for none.
  std::function<void(vrs_thread&)> h_callback;
  vrs_thread_scope_ref h_scope;  // null once done or failed
  CTessValue h_wait_time;
  CTessValue h_time_tag;
  std::string h_error_text;
  vrs_pos* h_error_pos = nullptr;  // where the last error was recorded

  // Runs the thread until it is done, waits or fails (Vm_ThreadExec.cpp).
  void h_exec();
  // A new thread continuing the current scope from its offset on copies of
  // its arguments, locals, operand and instance stacks and with chain; one
  // scope, no handlers, the same callback.
  vrs_thread_ref h_fork();

  // Records an error at the instruction: the text of h_stack_error for the
  // instruction's position, that position, and the error status.
  // h_proc_error answers false, h_proc_error2 the error result.
  bool h_proc_error(const RValue& error, const CEnumValue* action);
  bool h_proc_error(const std::string& message, const CEnumValue* action);
  CEnumValue* h_proc_error2(const RValue& error, const CEnumValue* action);
  CEnumValue* h_proc_error2(const std::string& message, const CEnumValue* action);
  // "[error] " + the message part of error (with the engine's frames when it
  // carries a stack trace) + "\n called from " + pos's text, then a line per
  // calling scope's call site, the nearest first.
  std::string h_stack_error(const vrs_pos* pos, const RValue& error) const;
  std::string h_stack_error(const vrs_pos* pos, const std::string& message) const;
  const std::string& h_get_error() const { return h_error_text; }
  // The text of h_error_pos, "?" without one.
  std::string h_get_error_ptr() const;
  // The call site of every scope of the chain, innermost first.
  CTessValue h_get_callstack() const;

  // The current scope's self and other as objects (null when they are not).
  QZObjectBase* Self() const;
  QZObjectBase* Other() const;
};

// A new thread as the constructor makes it, the record and its first frame
// from the interpreter's block pool (calls start threads by the million).
template <class... A>
vrs_thread_ref vrs_thread_make(A&&... args) {
  return std::allocate_shared<vrs_thread>(CTessBlockAllocator<vrs_thread>(), std::forward<A>(args)...);
}

// A thread as the constructor with CFrameArrays makes it, the record a
// kept one when there is one (function literals' calls make them by the
// million).
vrs_thread_ref vrs_thread_take(vrs_program* program, const CActionList* actions);
// The thread is over for its holder (a call from native code that read its
// result): when nothing else holds it (no wait list, no caller) its record
// is kept for the next call, emptied; else only this hold goes.
void vrs_thread_keep(vrs_thread_ref thread);

// Whether the status is that value (the status values are distinct arrays,
// told apart by identity: the loop asks after every instruction).
bool vrs_thread_status_is_value(const CTessValue& status, const CTessValue& which);
inline bool vrs_thread_status_is(const CTessValue& status, const CTessValue& which) {
  const RValue& a = status.Get();
  const RValue& b = which.Get();
  if (RValue_Kind(&a) == RVK_ARRAY && RValue_Kind(&b) == RVK_ARRAY) return a.arr == b.arr;
  return vrs_thread_status_is_value(status, which);
}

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

// Raises the text as an interpreter exception record thrown as a script
// exception: the error of code that has no thread at hand.
[[noreturn]] void vrs_thread_error(const std::string& text);

// Throw "Calls only support up to 81 arguments at this time": the limits
// of the call-with-N and construct-with-N tables.
[[noreturn]] void vm_vrs_thread_exec_slice_error();
[[noreturn]] void vm_impl_vrs_thread_construct_error();
