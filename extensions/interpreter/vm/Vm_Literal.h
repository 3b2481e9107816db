// What the literal handlers share with the rest of the interpreter: the
// struct an empty struct literal makes.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

// The class name of struct literals: the runner's messages and typeof call
// such a struct "struct".
inline constexpr const char* VM_STRUCT_LITERAL_CLASS =
    "vrs_Script____struct___0_vm_group_literal_on_object_decl_vrs_GlobalScript_Tesslet_vm";

// A new struct of the literal class with no variables, its prototype the
// constructor's function object.
CTessValue vm_group_literal_new_struct();
