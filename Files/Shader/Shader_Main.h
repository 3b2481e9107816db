// Shader assets and the selection of the shader the next batch is drawn
// with. The SHDR chunk's entries become Shader records; each record's
// vertex and pixel programs (GLSL, or a build tool's error text in place
// of a missing stage) become a device shader. When a shader becomes
// current it gets the runner's built-in uniforms (matrices, lights,
// ambient colour, lighting switch); one that could not be built reports
// its error text each time it is made current.
#pragma once

#include <cstddef>
#include <cstdint>

struct Shader {
  int32_t index;
  const char* name;
  int32_t kind;                 // the type word without bit 31
  const char* sources[6];       // stored, not read
  const char* vertexProgram;    // or an error text when the pixel program is absent
  const char* pixelProgram;     // or an error text when the vertex program is absent
  const void* extensions[6];    // stored, not read
  int32_t extensionWords[4];
  char* errorText;              // owned; null while the shader is usable
  int32_t errorStage;           // 0 vertex, 1 pixel
  int32_t attributeCount;
  const char** attributes;      // owned array of names inside the file
  int32_t deviceShader;         // -1 when none
  int32_t baseTextureSlot;
  // Built-in uniform handles, -1 when the shader lacks one.
  int32_t matricesUniform;
  int32_t lightsDirectionUniform;
  int32_t lightsPosRangeUniform;
  int32_t lightsColourUniform;
  int32_t ambientColourUniform;
  int32_t lightingEnabledUniform;
};

// The SHDR reader: u32 count, count file offsets of entries (0: no record,
// the next entry takes the next index). Each entry: name, type word (bit
// 31: an extension block follows), six source texts, vertex and pixel
// programs, the attribute count and names, then the extension block.
// False (no shaders, and the file refused) when an entry does not lie
// inside the file.
bool Shader_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Frees every record (end of the game, tests).
void Shader_FreeAll();
Shader* Shader_Get(int32_t index);
bool Shader_Exists(int32_t index);
int32_t Shader_FindByName(const char* name);
const char* Shader_GetName(int32_t index);
int32_t Shader_Count();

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

// The compiled code's entries of shader_set, shader_reset,
// shader_set_uniform_f and shader_set_uniform_i. Shader_Set is the body of
// shader_set and the layer drawing's selection too: -1 selects none, any
// other index outside the table reports "Illegal shader handle".
void Shader_Set(int32_t index);
void Shader_Reset();
struct RValue;
void Shader_SetUniformFDirect(int argc, RValue* args);
void Shader_SetUniformIDirect(int argc, RValue* args);
