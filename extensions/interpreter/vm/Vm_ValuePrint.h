// Values as error messages show them: the short type name, a one-line text
// (numbers with up to 15 decimals, strings quoted, arrays bracketed to 8
// levels with "@N" labels for arrays met again, N the visiting number of
// their first occurrence), the dump "`text` (type)", and the argument-list
// copy and padding of the call machinery.
#pragma once

#include <cstdint>
#include <string>

#include "Files/Code/RValue.h"

class CTessValue;

// "undefined", "number" (every numeric kind, bool included), "string",
// "struct" (every struct-like value but an instance), "array", else the
// runner's typeof text.
std::string vrs_value_get_type(const RValue& value);
std::string vrs_value_print(const RValue& value);
// "`" + print + "` (" + type + ")".
std::string vrs_value_dump(const RValue& value);
// A new array of the same elements (references shared).
CTessValue vrs_value_list_copy(const RValue& array);
// Grows array in place to size elements, the new ones undefined; a longer
// array stays as it is.
void vrs_value_list_pad_to_size_with_null(const RValue& array, int32_t size);
