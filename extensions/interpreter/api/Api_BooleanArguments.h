// Builtins that take a boolean or a function in one argument, as
// interpreted code calls them. The interpreter's booleans are numbers, and
// there the runner reads a number as a function index (array_sort(a, true)
// would call builtin 1), so the binding hands such a builtin the boolean the
// number stands for. A number that is a game script's id (100000 or more,
// with a script there: what a game script's name is in interpreted code)
// still arrives as that number, and so does every other kind of value.
#pragma once

#include <string_view>

#include "Files/Code/Code_Function.h"

// What interpreted code calls for the builtin of this name: the builtin
// itself, or, for a name with such an argument, a function that calls it
// with that argument made a boolean.
BuiltinFunction tess_api_boolean_argument_binding(std::string_view name, BuiltinFunction builtin);
