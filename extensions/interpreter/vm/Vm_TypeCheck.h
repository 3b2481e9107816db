// Argument and variable type checkers: a checker knows the type name it
// stands for and answers the message for a value it refuses, or "" for one
// it accepts. vrs_type_check_init makes the map from the 30 type names to
// their checkers that the registries look names up in.
#pragma once

#include <string>

#include "extensions/interpreter/support/Support_Map.h"

struct RValue;

struct CTypeChecker {
  const char* name;  // the type name, as signatures write it
  std::string (*check)(const RValue& value);
};

// Accepts every value: untyped arguments, rest arguments and variables.
extern const CTypeChecker vrs_type_check_any;

// A new map of the 30 type names to their checkers, in table order.
lyre_ds_string_map<const CTypeChecker*> vrs_type_check_init();
