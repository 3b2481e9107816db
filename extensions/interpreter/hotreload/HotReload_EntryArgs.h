// What the compiled entries share: an argument by position (undefined when
// the call has none) and the answer written to the result.
#pragma once

#include <span>

#include "Files/Code/RValue.h"
#include "extensions/interpreter/support/Support_Value.h"

inline const RValue& Entry_Arg(int argc, RValue** args, int i) {
  return i < argc && args && args[i] ? *args[i] : g_UndefinedValue;
}

// The arguments after the first `skip`.
inline std::span<RValue* const> Entry_Rest(int argc, RValue** args, int skip) {
  return argc > skip && args ? std::span<RValue* const>(args + skip, static_cast<size_t>(argc - skip))
                             : std::span<RValue* const>();
}

inline RValue* Entry_Give(RValue* result, const CTessValue& value) {
  RValue_Assign(result, value.Ptr());
  return result;
}
