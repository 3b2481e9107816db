// Runner builtins the interpreter's library calls by name (the string,
// date, variable and formatting builtins its algorithms are written on),
// with no self or other. A builtin missing from the table is an internal
// error: every runner registers them at start-up, and hosts that run the
// interpreter outside a game register them first (Core_Host.h).
#pragma once

#include <initializer_list>

#include "extensions/interpreter/support/Support_Value.h"

// result := name(args...); what the builtin raises passes through.
CTessValue Tess_CallBuiltin(const char* name, std::initializer_list<RValue> args);
// The builtin's table index; raises the internal error when it is missing.
int Tess_BuiltinIndex(const char* name);
