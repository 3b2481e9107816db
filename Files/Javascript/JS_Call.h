// Calling script values. First form: function objects are CScriptRefs that
// hold a compiled script function.
#pragma once

struct RValue;
class QZObjectBase;

// Objects of kind 3 are callable; numbers, strings, undefined, null, bools
// and unset values are not; any other kind raises a run-time error.
bool JS_IsCallable(const RValue* value);
// Calls callee with self (also passed as other; a bound self replaces self):
// 0 done, 1 not a function, 2 a script exception is unwinding.
int JS_CallMethodValue(QZObjectBase* self, RValue* result, const RValue* callee, int argc, RValue** args);
