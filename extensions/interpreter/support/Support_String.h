// String functions of the interpreter's library: 0-based character
// positions over the runner's 1-based string builtins, which do the work.
// Arguments are script values; a missing optional argument is nullopt (an
// undefined one counts as missing). Where a result is the text unchanged,
// it is the argument's own string.
#pragma once

#include <optional>

#include "extensions/interpreter/support/Support_Value.h"

// The position of the first needle at or after start, or -1 (an empty needle is never found).
double vrs_std_string_pos_ext_lyre(const RValue& text, const RValue& needle, std::optional<double> start = std::nullopt);
// The position of the last needle beginning at or before start (missing: the length), or -1.
double vrs_std_string_pos_last(const RValue& text, const RValue& needle, std::optional<double> start = std::nullopt);
// A new array of the pieces between one-character delimiters; "" as the delimiter gives one piece.
CTessValue vrs_std_string_split(const RValue& text, const RValue& delimiter);
// len characters from pos (negative: from the end); to the end without len.
CTessValue vrs_std_string_substr(const RValue& text, double pos, std::optional<double> len = std::nullopt);
// The characters from start up to end (the two swapped when start is larger).
CTessValue vrs_std_string_substring(const RValue& text, double start, std::optional<double> end = std::nullopt);
// 1 when text begins with prefix, else 0.
double vrs_std_TextTools_startsWith(const RValue& text, const RValue& prefix);
// The text without tab, line feed, vertical tab, form feed, carriage return and space at both ends.
CTessValue vrs_std_TextTools_trim(const RValue& text);
