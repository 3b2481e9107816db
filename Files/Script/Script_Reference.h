// Script references: the values builtins accept where a script is named (Script_Reference.cpp).
#pragma once

struct RValue;

// Whether a value may be stored as a script reference: reals, 32- and
// 64-bit integers and bools (script indices) and method objects.
bool Script_IsReference(const RValue* value);
// Reports "<name> :: invalid script reference" for any other value; true
// when the value passes.
bool Script_CheckReference(const RValue* value, const char* name);
