// Array functions of the interpreter's library, on runner arrays: shallow
// copy, push (in place; the caller's array grows), search with the runtime's
// equality, join into text through one shared growable buffer, and slice.
// Positions and counts are 0-based; a failed search gives -1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

// A new array with the same elements (a new empty array for a non-array).
CTessValue vrs_std_vrs_internal_ArrayOps_copy(const RValue& array);
// Appends value; answers the index of the new element (the old length).
double vrs_std_vrs_internal_ArrayOps_push(const RValue& array, const RValue& value);
// The first index at or after start (negative: from the end) whose element equals value, or -1.
double vrs_std_vrs_internal_ArrayOps_indexOf(const RValue& array, const RValue& value,
                                              std::optional<double> start = std::nullopt);
// The display texts of the elements with the separator between them.
std::string vrs_std_vrs_internal_ArrayOps_join(const RValue& array, std::string_view separator);
// A new array of the elements from start (negative: from the end) up to end.
CTessValue vrs_std_vrs_internal_ArrayOps_slice(const RValue& array, double start,
                                               std::optional<double> end = std::nullopt);
