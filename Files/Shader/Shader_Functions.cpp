// The shader builtins: selection, names and compile state, uniforms by
// handle, and the texture stages a shader samples.
#include "Files/Shader/Shader_Functions.h"

#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Shader/Shader_Main.h"

namespace {

// The shader an argument names; raises the message and gives null when it
// names none.
Shader* ShaderArg(int argc, RValue* args) {
  Shader* s = Shader_Get(Arg_OptInt32(argc, args, 0));
  if (!s) RuntimeError_Show("Illegal shader handle");
  return s;
}

// Uniform writes reach the shader that is current once pending changes are
// applied, and geometry batched earlier keeps the values it was batched under.
void PrepareUniformWrite() {
  GR_Batch_Flush();
  if (Shader_IsChangePending()) Shader_ApplyPending();
}

// The bounds test comes first, so args[i] is not read past argc. Only the kind is checked: an
// empty array passes, and the callers test the length themselves.
const RefDynamicArrayOfRValue* ArrayArg(int argc, RValue* args, int i) {
  if (i >= argc || RValue_Kind(&args[i]) != RVK_ARRAY) {
    RuntimeError_Show("Illegal argument type");
    return nullptr;
  }
  return args[i].arr;
}

QZ_BUILTIN(F_shader_set) { Shader_Set(Arg_OptInt32(argc, args, 0)); }

QZ_BUILTIN(F_shader_reset) { Shader_Reset(); }

QZ_BUILTIN(F_shader_current) {
  const Shader* s = Shader_GetSelected();
  // The selected record counts only while the table still holds it under its own index. Otherwise,
  // or with nothing selected, the result is -1, which Shader_Set takes as deselecting, so a script
  // can store the result and pass it back to shader_set later.
  RValue_SetReal(&result, s && Shader_Get(s->index) == s ? s->index : -1);
}

QZ_BUILTIN(F_shader_get_name) {
  // Set before the lookup, so an illegal index leaves undefined as the result.
  RValue_SetUndefined(&result);
  const int32_t index = Arg_OptInt32(argc, args, 0);
  const Shader* s = Shader_Get(index);
  if (!s) {
    RuntimeError_Show("Illegal shader index %d", index);
    return;
  }
  RValue_SetString(&result, s->name);
}

QZ_BUILTIN(F_shader_get_uniform) {
  RValue_SetReal(&result, -1);
  const Shader* s = ShaderArg(argc, args);
  if (s) RValue_SetReal(&result, Shader_GetUniform(s, Arg_OptString(argc, args, 1)));
}

QZ_BUILTIN(F_shader_get_sampler_index) {
  RValue_SetReal(&result, -1);
  const Shader* s = ShaderArg(argc, args);
  if (s) RValue_SetReal(&result, Shader_GetSamplerIndex(s, Arg_OptString(argc, args, 1)));
}

QZ_BUILTIN(F_shader_is_compiled) {
  RValue_SetReal(&result, 0);
  const Shader* s = ShaderArg(argc, args);
  // No error text means success. Shader_Load gives a shader whose device creation failed a text
  // even when none was left for it, so such a shader yields 0 here.
  if (s) RValue_SetReal(&result, s->errorText ? 0 : 1);
}

QZ_BUILTIN(F_shaders_are_supported) { RValue_SetReal(&result, 1); }

void SetUniformValues(int argc, RValue* args, bool floats) {
  PrepareUniformWrite();
  const int32_t handle = Arg_OptInt32(argc, args, 0);
  double values[4] = {};
  // The handle takes the first argument: argc 3 gives a count of 2, and argc 6 gives 5, cut to 4
  // to stay inside values. Both variants gather doubles, which hold an int32 exactly, and floats
  // just picks the setter.
  const int32_t count = argc - 1 > 4 ? 4 : argc - 1;
  for (int32_t i = 0; i < count; ++i) values[i] = Arg_GetReal(args, i + 1);
  if (floats) {
    Shader_SetUniformF(handle, count, values);
  } else {
    Shader_SetUniformI(handle, count, values);
  }
}

QZ_BUILTIN(F_shader_set_uniform_f) { SetUniformValues(argc, args, true); }

QZ_BUILTIN(F_shader_set_uniform_i) { SetUniformValues(argc, args, false); }

QZ_BUILTIN(F_shader_set_uniform_f_array) {
  const RefDynamicArrayOfRValue* a = ArrayArg(argc, args, 1);
  if (!a) return;
  PrepareUniformWrite();
  // An empty array raises here, after the batch was flushed and a pending shader applied; an
  // argument of the wrong type is caught earlier, in ArrayArg, before either happens.
  if (a->m_length <= 0) {
    RuntimeError_Show("Illegal array count");
    return;
  }
  // Four zeros follow the script's values, but the count handed on leaves them out: a length of 5
  // allocates 9 floats and passes 5.
  std::vector<float> values(static_cast<size_t>(a->m_length) + 4, 0.0f);
  for (int32_t i = 0; i < a->m_length; ++i) values[static_cast<size_t>(i)] = static_cast<float>(Arg_GetFloat(a->m_items, i));
  Shader_SetUniformFArray(Arg_OptInt32(argc, args, 0), a->m_length, values.data());
}

QZ_BUILTIN(F_shader_set_uniform_i_array) {
  const RefDynamicArrayOfRValue* a = ArrayArg(argc, args, 1);
  if (!a) return;
  PrepareUniformWrite();
  if (a->m_length <= 0) {
    RuntimeError_Show("Illegal array count");
    return;
  }
  // The array holds RValues while the setter takes a contiguous block of integers, so the items
  // are converted one by one into a buffer of exactly that length.
  std::vector<int32_t> values(static_cast<size_t>(a->m_length));
  for (int32_t i = 0; i < a->m_length; ++i) values[static_cast<size_t>(i)] = Arg_GetInt32(a->m_items, i);
  Shader_SetUniformIArray(Arg_OptInt32(argc, args, 0), a->m_length, values.data());
}

QZ_BUILTIN(F_shader_set_uniform_matrix) {
  PrepareUniformWrite();
  // The script passes just the handle. What is sent is a snapshot of the world matrix at the time
  // of the call, so a script sets that matrix first.
  float world[16];
  GR_Matrix_Get(GR_MATRIX_WORLD, world);
  Shader_SetUniformMatrixArray(Arg_OptInt32(argc, args, 0), 1, world);
}

QZ_BUILTIN(F_shader_set_uniform_matrix_array) {
  const RefDynamicArrayOfRValue* a = ArrayArg(argc, args, 1);
  if (!a) return;
  PrepareUniformWrite();
  // Clearing the low four bits rounds down to whole matrices: 35 items give 32, sent as 2
  // matrices, and the last 3 are dropped. With 15 items or fewer n is 0 and the call raises.
  const int32_t n = a->m_length & ~15;
  if (n <= 0) {
    RuntimeError_Show("Illegal array count");
    return;
  }
  std::vector<float> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = static_cast<float>(Arg_GetFloat(a->m_items, i));
  Shader_SetUniformMatrixArray(Arg_OptInt32(argc, args, 0), n / 16, values.data());
}

QZ_BUILTIN(F_texture_set_stage) {
  Texture_SetStageByHandle(static_cast<uint32_t>(Arg_OptInt32(argc, args, 0)), Arg_OptNumberOrPointer(argc, args, 1, -1));
}

void TexelSize(RValue& result, int argc, RValue* args, bool width) {
  // Stays the answer when the handle names no texture or the side is 0, which also keeps 0 out of
  // the division below. A texture 256 wide gives 1/256 = 0.00390625.
  RValue_SetReal(&result, 1);
  const TextureHandleTarget target = TextureHandle_Resolve(Arg_OptNumberOrPointer(argc, args, 0, -1));
  const TextureD3D* t = target.textureId >= 0 ? GR_Texture_Get(target.textureId) : nullptr;
  const int32_t side = t ? (width ? t->width : t->height) : 0;
  if (side > 0) RValue_SetReal(&result, 1.0 / side);
}

QZ_BUILTIN(F_texture_get_texel_width) { TexelSize(result, argc, args, true); }

QZ_BUILTIN(F_texture_get_texel_height) { TexelSize(result, argc, args, false); }

// Script name, function and argument count; -1 marks the two builtins that take a handle and a
// varying number of values.
const CBuiltinDef kShader[] = {
    {"shader_set", F_shader_set, 1},
    {"shader_reset", F_shader_reset, 1},
    {"shader_current", F_shader_current, 0},
    {"shader_get_name", F_shader_get_name, 1},
    {"shader_get_uniform", F_shader_get_uniform, 2},
    {"shader_get_sampler_index", F_shader_get_sampler_index, 2},
    {"shader_is_compiled", F_shader_is_compiled, 1},
    {"shaders_are_supported", F_shaders_are_supported, 0},
    {"shader_set_uniform_f", F_shader_set_uniform_f, -1},
    {"shader_set_uniform_i", F_shader_set_uniform_i, -1},
    {"shader_set_uniform_f_array", F_shader_set_uniform_f_array, 2},
    {"shader_set_uniform_i_array", F_shader_set_uniform_i_array, 2},
    {"shader_set_uniform_matrix", F_shader_set_uniform_matrix, 1},
    {"shader_set_uniform_matrix_array", F_shader_set_uniform_matrix_array, 2},
    {"texture_set_stage", F_texture_set_stage, 2},
    {"texture_get_texel_width", F_texture_get_texel_width, 1},
    {"texture_get_texel_height", F_texture_get_texel_height, 1},
};
}  // namespace

void Texture_SetStageByHandle(uint32_t stage, int64_t handle) {
  // Geometry batched so far must be drawn with the texture the stage holds now, so the flush
  // precedes the change. It happens even when the handle turns out to bind nothing.
  GR_Batch_Flush();
  const TextureHandleTarget target = TextureHandle_Resolve(handle);
  // A handle past the texture table that names no entry binds nothing; a
  // negative one, like -1 and a free id, leaves the stage empty.
  if (target.kind == TEXTURE_HANDLE_INVALID && handle >= 0) return;
  TextureD3D* texture = target.textureId >= 0 ? GR_Texture_Get(target.textureId) : nullptr;
  TextureD3D_Set(stage, texture);
}

void InitShaderFunctions() { Function_AddTable(kShader); }
