// The display text of any value, and the two number parsers the
// tokenizer reads number literals with.
//
// Text: undefined is "null", a string itself, a real its 16-decimal form
// with trailing zeros and then a trailing point removed, an enum value its
// kind name and parameters ("number(main[L1,c1], 5, 5)"), anything else
// the runner's text of it. Parameters print by what they hold: positions
// and records as their text, children recursively, lists as the runner
// prints an array of them.
#pragma once

#include <string>

#include "extensions/interpreter/support/Support_Enum.h"

std::string vrs_std_Core_stringify(const RValue& value);
std::string vrs_std_Core_stringify(const CEnumValue& value);
std::string vrs_std_Core_stringify(const CEnumParam& param);

// The number a literal's text reads as, or NaN: an optional leading "-",
// digits with at most one point, at most one exponent marker with a sign.
CTessValue vrs_std_Core_parseFloat(const RValue& text);
// The number of a text of digits with an optional leading "-", or undefined.
CTessValue vrs_std_Core_parseInt(const RValue& text);

// The kind name by the class name, when the type record names no kinds:
// "mc_" and then the record's name and one character are dropped. With
// checkSeparator the name is dropped only when "_" follows it.
std::string Enum_KindNameFromClass(const CEnumValue& value, bool checkSeparator);
