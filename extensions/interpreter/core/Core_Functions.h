// The function registry beyond vrs_func_add: copying an entry under a new
// name and removing one. An entry is the set of values under one name in
// the registry's maps; a name is registered while vrs_func_script holds it.
#pragma once

#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

// Gives new_name the entry of old_name (evaluable, checkers (the same
// list), rest, counts, callable, signature; not the instance marker).
// Raises "Can't find <old_name>" when old_name is not registered.
void vrs_func_copy(std::string_view newName, std::string_view oldName);
// Removes the name's callable, evaluable flag, checkers, counts and
// signature (its rest checker and instance marker stay); false when it
// was not registered.
bool vrs_remove_func(std::string_view name);

// The runner's builtins are registered with a stand-in for their function
// values, each made the first time the registry is asked for it (a program
// calls a few of the thousands): the stand-in of builtin `index` (false
// past the stand-ins' range), and the routine that makes the value.
bool vrs_func_builtin_stand_in(int index, RValue* standIn);
void vrs_func_set_builtin_maker(CTessValue (*make)(int index));
// The name's callable, its function value made first when the name holds
// a stand-in; null when the name is not registered.
const CTessValue* vrs_func_callable(std::string_view name);
