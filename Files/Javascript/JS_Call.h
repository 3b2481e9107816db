// Calling script values. Function objects come with the object runtime;
// until then no value is callable.
#pragma once

struct RValue;
class QZObjectBase;

bool JS_IsCallable(const RValue* value);
// Calls callee with self (also passed as other); 0 done, 1 not callable,
// 2 a script exception is unwinding.
int JS_CallMethodValue(QZObjectBase* self, RValue* result, const RValue* callee, int argc, RValue** args);
