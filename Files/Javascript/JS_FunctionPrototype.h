// The Function prototype (a function object of class "[[Function]]" that
// every later function object takes as prototype) with "toString", "call",
// "apply" and "bind", and the "Function" constructor.
#pragma once

#include "Files/Javascript/JS_Function.h"

// The most arguments "apply" passes: an argument list longer than this
// throws the RangeError "Function.prototype.apply: too many arguments".
inline constexpr int JS_MAX_APPLY_ARGUMENTS = 65536;

void JS_InitFunctionPrototype();
