// Function-literal values and their rebinding (Vm_FuncLiteral.cpp).
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "extensions/interpreter/support/Support_Value.h"

class QZObjectBase;
struct vrs_thread;
struct CVmLiteralCallee;
class CEnumValue;

// The body of every function-literal value: self is its context struct.
// Answers the body's result, or undefined (a failed body's error logged, a
// waiting one left waiting, a released program's call logged).
RValue* vm_group_call_on_func_literal_lf(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args);
// A call of the literal's value callee (Vm_Call.h) on the running thread,
// its n arguments the top of the current scope's stack with `below` more
// values of the call under them, all dropped on every way out: its body's
// frame current in the thread's loop (Vm_LiteralFrame.h), or the body run
// on a thread of its own and its result the call's. The step's result;
// what the context's reading throws goes on to the caller.
CEnumValue* vm_group_call_literal_call(vrs_thread& thread, const CVmLiteralCallee& callee, int32_t n, int32_t below);
// new func(args) of a literal value func: its body run with made as its self
// and other as its other, as a call of the rebound value (below) with made
// as self runs it, without making that value; the body's result in *result.
// False, nothing done, when func is no plain literal value or its context
// no struct with its own "tess:self".
bool vm_group_call_literal_construct(const RValue& func, const RValue& made, QZObjectBase* other, int argc,
                                     RValue** args, RValue* result);
// A new literal value whose context is a copy of func's with "tess:self"
// replaced by self; undefined when func is no literal value.
CTessValue vm_group_call_literal_rebound(const RValue& func, const RValue& self);
// func bound to self, literals through a copy of their context.
CTessValue tess_method(const RValue& self, const RValue& func);
// The self a call of func runs with: a literal's "tess:self".
CTessValue tess_method_get_self(const RValue& func);
