// What the call handlers share: the callee's scope pushed on the running
// thread, and the text of the nesting bounds.
#pragma once

#include <cstdint>
#include <string>

#include "extensions/interpreter/core/Core_ArgList.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

// "Interpreted calls nested too deeply (limit)".
std::string vm_group_call_too_deep_text(int32_t limit);
// The script a call_script record calls and its argument count, or null
// when either is not the plain form the compiler writes.
const vrs_script* vm_group_call_script_of(const CEnumValue& action, int32_t* count);

// The frame of a call of the script from native code (a function literal's
// thread): its argument array a copy of the argc arguments padded to the
// script's count, its locals zeroed, both spares (the frame's own emptied
// ones when it kept them), which it empties again when its list ends.
void vm_group_call_fill_frame(vrs_thread_scope& frame, const vrs_script& script, int argc, RValue* const* args);
// The spares a kept frame holds go to the state's list (Vm_CallFrame.h).
void vm_group_call_give_spares(vrs_thread_scope& scope);

// receiver.name(n arguments) as call_field runs it where the receiver (below
// the arguments on the current scope's stack) is a plain struct whose own
// field holds a function literal's value and the current self and other
// are objects a with visits once: the literal's body called directly with
// them (the same value, the same log lines, the same exceptions reported
// at the action), receiver and arguments dropped, *result the step's
// result. False, nothing done, for any other call.
struct CVmFieldCache;
bool vm_group_call_field_literal(vrs_thread& thread, const CEnumValue* action, const RValue& name, int32_t n,
                                 CVmFieldCache& cache, CEnumValue** result);

// A function literal's value as its instruction made it (the literals' body
// bound to its context, no arguments of its own bound), called where the
// current self and other are objects a with visits once: the call of values
// under its with passes gives the body the context as self and the current
// other, so both are all the call needs. False for any other value or scope.
struct CVmLiteralCallee {
  QZObjectBase* context = nullptr;
  QZObjectBase* other = nullptr;
};
bool vm_group_call_literal_callee(const vrs_thread& thread, const RValue& func, CVmLiteralCallee* callee);
// After such a body ran into out: the step's result as the call of values
// leaves it (the error result when the thread failed, else ok with the
// thread's result the call's value, adopted from out).
CEnumValue* vm_group_call_literal_finish(vrs_thread& thread, RValue* out);

// A callee given as a number (real, int32, int64 or bool) names a script.
bool vm_group_call_is_numeric(const RValue& v);
// A callable object value (a function or method), as is_method answers:
// any other kind, arrays and pointers too, is no method.
bool vm_group_call_is_method(const RValue& v);
// True when the number names a script that exists (with or without the
// script base added).
bool vm_group_call_script_exists(const RValue& v);

// A raw callee (instance mode -5): a native routine of the interpreter that
// takes the running thread and the argument slice itself and answers a proc
// result; registered as a pointer value to this record.
struct CRawFunction {
  CEnumValue* (*call)(vrs_thread& thread, const CArgList& args, int32_t offset, int32_t argc);
};

// True when every argument passes its checker (checkers[i], past their end
// the rest checker); else the first failing checker's text is the thread's
// error and the answer is false.
bool vm_group_call_check_func_args(vrs_thread* thread, const CEnumValue* action, const RValue& checkers,
                                   const RValue& rest, const CArgList& args, int32_t offset, int32_t argc);
// Calls func with the slice under the self and other the instance mode
// asks for (3 and 2: inside a with of the current other, then of the current
// self, first instances only; 1: the current self; -5 raw; -6 a construction
// per instance the current self designates, else one without; any other a
// plain call). True with the result cells written when the thread is not in
// error afterwards.
bool vm_group_call_call_func(vrs_thread* thread, const CEnumValue* action, const RValue& func, const RValue& inst,
                             const CArgList& args, int32_t offset, int32_t argc);
// call_func of a builtin's own function value (a native method with no
// arguments of its own bound) under a plain instance mode with up to eight
// arguments: the value's method record, else null.
class CScriptRef;
const CScriptRef* vm_group_call_builtin_of(const CEnumValue& action);
// The method record of a builtin's own function value, or null.
const CScriptRef* vm_group_call_native_of(const RValue& func);
// Whether such a record's arguments have a checker that does not accept
// every value.
bool vm_group_call_builtin_checks(const CEnumValue& action);
// Such a call as vm_group_call_call_func's plain call of the value runs it
// (the same checks, self, other, values, result and error rule), without
// its counted copies and result cells: the count arguments on top of the
// current scope's stack stay counted where they lie until the builtin has
// returned, the builtin reads bit copies of them, and its result (when out)
// takes their place with the builtin's own reference.
struct CVmBuiltinCall {
  int32_t count;
  bool checked;  // the argument checks run
  bool out;      // the value is pushed
};
CEnumValue* vm_group_call_builtin_in_place(vrs_thread& thread, const CEnumValue& action, const CScriptRef& ref,
                                           const CVmBuiltinCall& call);
// The instance mode of a construction, above.
inline constexpr double VM_CALL_MODE_CONSTRUCT = -6;
// Calls a method value or a number naming a script in mode 3; the value to
// h_result, the call's proc result back (error when nothing was called).
CEnumValue* vm_group_call_call_value(vrs_thread* thread, const CEnumValue* action, const RValue& func,
                                     const CArgList& args, int32_t offset, int32_t argc);
