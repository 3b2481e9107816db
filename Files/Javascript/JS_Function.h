// Function objects of the object runtime. First form: a builtin wrapped as
// a callable function object.
#pragma once

#include "Files/Code/Code_Function.h"

class QZObjectBase;

// A new function object of class "Function" that calls the builtin (with
// the caller's self); the argument count is the builtin's registered one.
QZObjectBase* JS_NewFunction(BuiltinFunction function, int argumentCount);
