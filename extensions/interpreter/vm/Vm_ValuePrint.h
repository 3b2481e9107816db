// Values as messages show them: their text, and the name of their type.
#pragma once

#include <string>

#include "Files/Code/RValue.h"

// The runner's text of the value.
std::string vrs_value_print(const RValue& value);
// "undefined", "number" (every numeric kind, bool included), "string",
// "struct", "array", else the runner's typeof text.
std::string vrs_value_get_type(const RValue& value);
