// The engine-function signature list: one line for each runner builtin that
// interpreted code knows with a declared signature, "name=" followed by the
// signature without its name ("is_real=(val)#:bool"; an instance mark ":"
// may stand before the "("), lines joined by line feeds, none after the
// last. The function binding reads it at start-up; the order of the lines
// plays no part there.
#pragma once

#include <string_view>

inline constexpr int TESS_API_FUNCTION_LINE_COUNT = 1841;

extern const std::string_view tess_api_functions_text;
