// The variable, constant and asset registries. A variable signature is an
// optional leading ":" (instance-specific, flag 4), the name, marks ("*"
// read-only, flag 1; "[" indexed, flag 2; others ignored) and an optional
// ":type". Registering a name again replaces its whole entry.
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

struct CTypeChecker;

inline constexpr double VRS_VAR_READ_ONLY = 1;
inline constexpr double VRS_VAR_INDEXED = 2;
inline constexpr double VRS_VAR_INSTANCE = 4;

struct CVariableSignature {
  std::string name;
  double flags = 0;
  const CTypeChecker* type = nullptr;
};

// Reads a variable signature; raises "`<type>` is not a known type." or
// the name error and changes nothing.
CVariableSignature vrs_var_parse(std::string_view signature);
void vrs_var_add(std::string_view signature, const RValue& accessor);
bool vrs_remove_var(std::string_view name);
void vrs_const_add(std::string_view name, const RValue& value);
bool vrs_remove_const(std::string_view name);
void vrs_asset_add(std::string_view name, const RValue& index);
