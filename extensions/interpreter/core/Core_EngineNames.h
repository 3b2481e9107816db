// The names the engine API gives interpreted code: the engine's constant
// names (one a line, joined by line feeds) and the signatures of the
// built-in variables, in registration order. Their values and accessors
// belong to the engine-API binding.
#pragma once

#include <string_view>

inline constexpr int TESS_API_CONSTANT_COUNT = 718;
inline constexpr int TESS_API_VARIABLE_COUNT = 68;

extern const std::string_view tess_api_constants_text;
extern const char* const tess_api_variable_signatures[TESS_API_VARIABLE_COUNT];
