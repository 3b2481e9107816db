// The shader and texture-stage builtins.
#pragma once

#include <cstdint>

// Registers them, in registration order.
void InitShaderFunctions();
// Binds what a texture handle names to the sampler stage, as
// texture_set_stage does: none unbinds, an invalid handle binds nothing.
void Texture_SetStageByHandle(uint32_t stage, int64_t handle);
