// How the client and its room loader act on the game: through the
// runner's builtins, called by name with the frame's self and other (so a
// test may stand in for any of them), and through its built-in variables.
#pragma once

#include <string_view>

#include "Files/Code/Code_Guard.h"

// result := builtin(values...) on the frame's self and other; what the
// builtin raises passes through.
template <typename... Values>
CLocal Client_Call(CCompiledFrame& frame, CBuiltinRef& builtin, const Values&... values) {
  CLocal result;
  RValue_SetUndefined(result.get());
  builtin(frame, result, values...);
  return result;
}

// A built-in variable of the runner (room_width, view_visible[i]) or of
// the frame's self (image_angle): name[index] := value. An index of
// ARRAY_INDEX_NONE is the variable as a whole.
void Client_SetBuiltin(CCompiledFrame& frame, const char* name, const RValue& value,
                           int32_t index = ARRAY_INDEX_NONE);
CLocal Client_GetBuiltin(const char* name, int32_t index = ARRAY_INDEX_NONE);
