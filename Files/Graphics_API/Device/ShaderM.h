// Device shaders: a shader record's two programs turned into the device's
// shader objects, one CPU copy of the pair's uniform values (written by the
// setters, uploaded once at the next draw when dirty), the uniform table
// addressed by small integer handles, the sampler table, the vertex inputs
// and a cache of input layouts per vertex format.
//
// The programs are GLSL; the device compiles them and reports the pair's
// uniforms, samplers and inputs by name. Samplers are given stages: the
// base texture ("cv_BaseTexture") stage 0, the others 1 and up in the
// order the device lists them. Vertex inputs are named "in_" + semantic +
// index. Matrices are written as the runner holds them (see the device's
// matrix rule); array checks count whole elements.
#pragma once

#include <cstdint>

#include "Linux/Linux_GPUDevice.h"

struct Shader;

struct DeviceShaderBuffer {
  int32_t slot;
  uint32_t size;
  int32_t stage;
  uint8_t* cpu;  // owned, zero-filled at creation
  GPUHandle buffer;
  uint8_t dirty;
};

struct DeviceShaderSampler {
  char* name;  // owned
  int32_t slot;
  int32_t stage;
};

struct DeviceShaderUniform {
  char* name;        // owned
  uint8_t* address;  // inside its buffer's CPU copy
  int32_t buffer;
  uint32_t offset;
  uint32_t size;
  int32_t cls;  // 0 scalar, 1 vector, 2 matrix
  int32_t columns, rows;
  int32_t elements;  // 0 when not an array
  uint32_t kind;     // GPU_VARIABLE_FLOAT or GPU_VARIABLE_INT
};

struct DeviceShaderInput {
  int32_t kind;  // semantic kind 1..12
  int32_t index;
};

struct InputLayoutEntry {
  uint32_t format;
  GPUHandle layout;  // 0 when the format cannot feed the shader
};

struct DeviceShader {
  GPUHandle vertexShader, pixelShader;
  char* vertexCode;  // owned: what the objects are made again from
  char* pixelCode;
  int32_t bufferCount;
  DeviceShaderBuffer* buffers;
  int32_t samplerCount;
  DeviceShaderSampler* samplers;
  int32_t uniformCount;
  DeviceShaderUniform* uniforms;
  int32_t inputCount;
  DeviceShaderInput* inputs;
  int32_t layoutCount;
  InputLayoutEntry* layouts;
  int32_t lastLayout;
};

// The semantic names of the input-layout kinds 0..14.
extern const char* const g_SemanticKindNames[15];
// The kind of a semantic name (letter case aside); 4 (TEXCOORD) when unknown.
int32_t Shader_SemanticKind(const char* name);

bool Shader_CreateDevice(Shader* shader);
// The base-texture slot and the built-in uniforms' handles, by name.
void Shader_FindBuiltinHandles(Shader* shader);
// The index of the new device shader; -1 when the vertex program does not
// build, -2 when the pixel program does not or the two do not join.
int32_t DeviceShader_Create(const char* vertexCode, const char* pixelCode, int32_t ignored);
// Builds a new pair and, when it builds, puts it in place of the device
// shader's programs (the index stays): the tables are made again, and a
// uniform the old pair also had keeps its handle and, at the same size, its
// value, so handles scripts hold stay good. False when the pair does not
// build (the device's log says why); the old pair stays as it was.
bool DeviceShader_Replace(int32_t index, const char* vertexCode, const char* pixelCode);
DeviceShader* DeviceShader_Get(int32_t index);
int32_t DeviceShader_Count();

// Handles by name (or "_" + name); sampler slots by name (or "sampler__" + name).
int32_t Shader_GetUniform(const Shader* shader, const char* name);
int32_t Shader_GetSamplerIndex(const Shader* shader, const char* name);

// The setters of the current shader's uniforms; false when the handle, the
// current shader or its device shader is missing.
bool Shader_SetUniformF(int32_t handle, int32_t count, const double* values);
bool Shader_SetUniformI(int32_t handle, int32_t count, const double* values);
bool Shader_SetBuiltinUniformI(int32_t handle, int32_t count, const int32_t* values);
bool Shader_SetUniformFArray(int32_t handle, int32_t count, const float* values);
bool Shader_SetUniformIArray(int32_t handle, int32_t count, const int32_t* values);
bool Shader_SetUniformMatrixArray(int32_t handle, int32_t count, const float* matrices);

void DeviceShader_SetUniformData(DeviceShader* shader, int32_t handle, const void* bytes, int32_t length);
// Uploads the dirty uniform values (at a draw with the shader).
void DeviceShader_BindBuffers(DeviceShader* shader);
GPUHandle DeviceShader_GetInputLayout(DeviceShader* shader, uint32_t format);
// Device loss and re-creation: drop the device objects and the tables
// made from them, then make them again from the kept programs (the CPU
// copies of the values survive and are uploaded again).
void DeviceShader_ReleaseAll();
void DeviceShader_RestoreAll();
// Forgets the device objects without releasing them (the device is gone).
void DeviceShader_ForgetAll();
void DeviceShader_FreeAll();

// Raises the shader's error text as a run-time error (the text is never a
// format), recording the shader and its failing stage for the error report.
void Shader_ReportCompileError(const Shader* shader);
const Shader* Shader_GetReportedError(int32_t* stage);
