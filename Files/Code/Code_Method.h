// Method values from compiled code: making them and calling them.
#pragma once

#include "Files/Code/Compiled/Code_Compiled.h"

struct RValue;
class QZObjectBase;

// out := a new empty method value (fresh storage: nothing is released).
void ScriptRef_Create(RValue* out);
// out := a new method value of function, bound to self when self is not
// null. A script's function also carries the script's function object as
// its static object, and a constructor's may be used with new.
void Method_Create(RValue* out, CompiledScriptFunction function, QZObjectBase* self);
// out := a method value for a function index: a builtin index (the method
// holds the builtin as its native function) or 100000 + a script's index,
// bound to self when self is not null. out holds a value (it is released).
// False, out untouched, when the index names neither.
bool Method_CreateFromIndex(RValue* out, int functionIndex, QZObjectBase* self);
// Calls callee with the caller's self (a bound self replaces it) and other.
// A number is a function index: a builtin's, or 100000 + a script's; any
// other number raises "attempting to call invalid function with script
// index %d", and a value that is not a method "argument is not a method,
// unable to call". Returns result.
RValue* Method_Call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, const RValue* callee,
                    RValue** args);
