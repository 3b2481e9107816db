// Argument and variable type checkers: a checker knows the type name it
// stands for and the name of the check it runs ("bool" runs
// vrs_type_check_number), and answers the message for a value it refuses,
// or "" for one it accepts. vrs_type_check_init makes the map from the 30
// type names signatures may write to their checkers, which run the nine
// checks.
#pragma once

#include <string>

#include "extensions/interpreter/support/Support_Map.h"

struct RValue;

struct CTypeChecker {
  const char* name;   // the type name, as signatures write it
  const char* check_name;  // the check's name, as instruction listings show it
  std::string (*check)(const RValue& value);
};

// Accepts every value: untyped arguments, rest arguments and variables.
extern const CTypeChecker vrs_type_check_any;
// Numbers (real, int32, int64, bool): "Expected a number".
extern const CTypeChecker vrs_type_check_number;
// Undefined, numbers and strings: "Expected a number or null".
extern const CTypeChecker vrs_type_check_z_number;
// Integers, integral reals (within the comparison epsilon) and strings:
// "Expected an integer" / "Expected an index". Like the checks they stand
// for, both then accept every other number too.
extern const CTypeChecker vrs_type_check_int;
extern const CTypeChecker vrs_type_check_index;
// Strings and numbers: "Expected a string"; with undefined "Expected a string or null".
extern const CTypeChecker vrs_type_check_string;
extern const CTypeChecker vrs_type_check_z_string;
// Arrays: "Expected an array"; with undefined "Expected an array or null".
extern const CTypeChecker vrs_type_check_array;
extern const CTypeChecker vrs_type_check_z_array;

// A new map of the 30 type names to their checkers.
lyre_ds_string_map<const CTypeChecker*> vrs_type_check_init();

// The checker a pointer value refers to (how instructions carry checkers),
// or null when it refers to none of them.
const CTypeChecker* vrs_type_check_find(const RValue& value);
// A pointer value referring to the checker.
RValue vrs_type_check_value(const CTypeChecker* checker);
