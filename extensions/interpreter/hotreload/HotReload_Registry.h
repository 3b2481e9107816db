// What game code registers for interpreted code, and takes away again:
// constants with their values, variables read and written through an
// accessor (set flag, value, index), and callables under a signature line
// (the registries' own grammar and errors, Core_Signature.h and
// Core_Variables.h). The adds answer undefined, the deletes whether the
// name was registered.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

CTessValue tess_constant_add(const RValue& name, const RValue& value);
CTessValue tess_constant_delete(const RValue& name);
CTessValue tess_variable_add(const RValue& text, const RValue& accessor);
CTessValue tess_variable_delete(const RValue& name);
CTessValue tess_function_add(const RValue& signature, const RValue& function);
CTessValue tess_function_delete(const RValue& name);
