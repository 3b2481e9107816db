// Shader assets and the selection of the shader the next batch is drawn
// with. First form: the record and the selection (selected, current, change
// pending); no game shader is loaded yet, so the selection only ever holds
// none and drawing uses the built-in shaders. The loader, the device shaders
// and the uniform writers grow here.
#pragma once

#include <cstdint>

struct Shader {
  int32_t index;
  const char* name;
  int32_t kind;
  const char* errorText;  // null while usable
  int32_t deviceShader;   // index of the device shader; -1 when none
  int32_t baseTextureSlot;
};

// Selects a shader (null: the built-in ones); nothing is flushed.
void Shader_SetPending(Shader* shader);
// Flushes what was batched with the old shader and makes the selected one
// current; the built-in uniforms go to it.
void Shader_ApplyPending();
Shader* Shader_GetSelected();
Shader* Shader_GetCurrent();
bool Shader_IsChangePending();
// The sampler slot the batch binds its texture to: the current shader's
// base-texture slot, 0 with no shader.
int32_t Shader_GetBaseTextureSlot();
// Hands the five transform matrices to the current shader's matrix uniform.
void Shader_UploadMatrices(const float* matrices);
