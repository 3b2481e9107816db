// The shader and texture-stage builtins.
#pragma once

#include <cstdint>

// Registers them, in registration order.
void InitShaderFunctions();
// Binds what a texture handle names to the sampler stage, as
// texture_set_stage does: -1, any other negative value and an id of the
// table not in use unbind; a value past the table that names no entry (or
// an entry whose page is not in use) binds nothing.
void Texture_SetStageByHandle(uint32_t stage, int64_t handle);
