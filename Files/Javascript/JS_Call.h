// Calling function objects. A function object is a CScriptRef (object kind
// 3) holding one of: a bytecode script (m_script), a native builtin
// (m_nativeFunction, the builtin signature) or compiled script code
// (m_function). A bound self (m_boundSelf holding an object) replaces the
// self of every call.
//
// Status of a call: 0 done, 2 a script exception is unwinding
// (g_VMUnwinding); JS_CallMethodValue answers 1 for a value that is not a
// function. A run-time error inside the call leaves as the native script
// exception (QZVRSException), without a status.
#pragma once

#include "Files/Javascript/JS_Function.h"  // function objects and callability

struct RValue;
class QZObjectBase;
class CScriptRef;

inline constexpr int JS_CALL_DONE = 0;
inline constexpr int JS_CALL_NOT_A_FUNCTION = 1;
inline constexpr int JS_CALL_UNWINDING = 2;

// Calls function with argc values of args (contiguous; the callee does not
// release them). A bytecode function whose "length" exceeds argc sees
// "length" arguments, the missing ones undefined.
int JS_Call(QZObjectBase* self, QZObjectBase* other, RValue* result, CScriptRef* function, int argc, RValue* args);
// Calls the callee when it is an object value holding a function object,
// with self as self and other; result is released and set undefined first.
int JS_CallMethodValue(QZObjectBase* self, RValue* result, const RValue* callee, int argc, RValue* args);

// The getter (slot 0) or setter (slot 1) half of an accessor object value,
// with self as this; a value that is not an accessor object does nothing.
// A missing getter makes out undefined; a missing setter does nothing.
void JS_CallGetter(QZObjectBase* self, RValue* out, const RValue* accessor);
void JS_CallSetter(QZObjectBase* self, const RValue* value, const RValue* accessor);
