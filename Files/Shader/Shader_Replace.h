// New programs for a shader asset while the game runs (the hot-reload
// client hands edited sources here). The pair is compiled and joined
// first; only a pair that builds takes the shader's place, so a broken
// edit leaves the shader drawing as before and the compiler's text on the
// debug console.
#pragma once

#include <cstdint>

// True when the shader now draws with the new pair: its uniforms and
// samplers are found again by name (a uniform of the old pair keeps its
// handle and value), and a shader that never built loses its error. False,
// the old program kept, for a missing shader or source, no device, or a
// pair that does not build.
bool Shader_ReplaceSource(int32_t index, const char* vertex, const char* fragment);
