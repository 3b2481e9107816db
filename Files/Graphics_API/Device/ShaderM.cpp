/*
 * Compiles vertex and pixel programs into device pairs and keeps what drawing needs with each:
 * uniform, sampler and input tables, a CPU copy of the uniform block, and a cache of input
 * layouts. A Shader refers to its pair by index into s_shaders, and a uniform handle is an index
 * into that pair's table. Setters write to the CPU copy and mark it dirty;
 * DeviceShader_BindBuffers uploads it later. Sources and CPU copies outlive the device objects, so
 * DeviceShader_RestoreAll can rebuild pairs after DeviceShader_ReleaseAll or
 * DeviceShader_ForgetAll.
 */
#include "Files/Graphics_API/Device/ShaderM.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Shader/Shader_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

// The position in this array is the semantic kind, used in both directions: Shader_SemanticKind
// turns a name into a kind, and MakeLayout turns a kind back into a name. Reordering it changes
// the kinds.
const char* const g_SemanticKindNames[15] = {"INVALID",  "POSITION",   "COLOR",    "NORMAL",    "TEXCOORD",
                                             "BLENDWEIGHT", "BLENDINDICES", "PSIZE", "TANGENT",   "BINORMAL",
                                             "TESSFACTOR", "POSITIONT",  "FOG",      "DEPTH",     "SAMPLE"};

namespace {
constexpr const char* kBaseTexture = "cv_BaseTexture";

// Owns the records. Entries are only appended until DeviceShader_FreeAll empties the list, so an
// index stays valid while pairs are released, restored or replaced.
std::vector<DeviceShader*> s_shaders;
// The shader whose error was reported last, for the error report.
const Shader* s_failedShader = nullptr;
// 0 for the vertex program, 1 for the pixel program, -1 until an error has been reported.
int32_t s_failedStage = -1;

// True when stored is exactly prefix followed by name, compared without building the joined
// string.
bool NameIs(const char* stored, const char* prefix, const char* name) {
  size_t n = std::strlen(prefix);
  return std::strncmp(stored, prefix, n) == 0 && std::strcmp(stored + n, name) == 0;
}

// "in_" + semantic + index.
DeviceShaderInput ParseInput(const char* name) {
  // "in_TEXCOORD1" gives the kind of TEXCOORD and index 1; a name without trailing digits gives
  // index 0.
  if (std::strncmp(name, "in_", 3) == 0) name += 3;
  size_t length = std::strlen(name), digits = length;
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  char semantic[GPU_VARIABLE_NAME_MAX] = {};
  // Longer names are cut to fit; the zeroed array supplies the terminator.
  std::memcpy(semantic, name, digits < sizeof(semantic) - 1 ? digits : sizeof(semantic) - 1);
  int32_t index = 0;
  // Stopping once the index reaches 1000 keeps a long run of digits from overflowing: "12345" ends
  // as 1234.
  for (size_t i = digits; i < length && index < 1000; ++i) index = index * 10 + (name[i] - '0');
  return {Shader_SemanticKind(semantic), index};
}

// Leaves the uniform buffers alone, because their CPU copies must survive the loss of the device.
// With the counts at 0, every uniform handle is refused until the tables are rebuilt.
void FreeTables(DeviceShader* d) {
  for (int32_t i = 0; i < d->samplerCount; ++i) QZ_FREE(d->samplers[i].name);
  for (int32_t i = 0; i < d->uniformCount; ++i) QZ_FREE(d->uniforms[i].name);
  QZ_FREE(d->samplers);
  QZ_FREE(d->uniforms);
  QZ_FREE(d->inputs);
  d->samplers = nullptr;
  d->uniforms = nullptr;
  d->inputs = nullptr;
  d->samplerCount = d->uniformCount = d->inputCount = 0;
}

// With release false the handles are dropped without being given back to the device. lastLayout
// has to be reset along with the table it points into.
void ReleaseLayouts(DeviceShader* d, bool release) {
  for (int32_t i = 0; i < d->layoutCount; ++i) {
    if (release && d->layouts[i].layout && g_GPUDevice) g_GPUDevice->Release(d->layouts[i].layout);
  }
  QZ_FREE(d->layouts);
  d->layouts = nullptr;
  d->layoutCount = 0;
  d->lastLayout = -1;
}

// The buffer, sampler, uniform and input tables from the device's view of
// the pair. With keepValues the CPU copy is kept when its size still fits.
void BuildTables(DeviceShader* d, bool keepValues) {
  // The first call asks only for the number of variables and the block size; the second fills the
  // list.
  uint32_t size = 0;
  int32_t count = g_GPUDevice->ReflectShaderPair(d->vertexShader, d->pixelShader, nullptr, 0, &size);
  std::vector<GPUShaderVariable> vars(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) g_GPUDevice->ReflectShaderPair(d->vertexShader, d->pixelShader, vars.data(), count, &size);

  // The buffer is settled before the tables because each uniform's address points into its CPU
  // copy. A block of another size is replaced by a new one, and the old values are lost.
  if (!(keepValues && d->bufferCount == 1 && d->buffers[0].size == size)) {
    if (d->bufferCount > 0) QZ_FREE(d->buffers[0].cpu);
    QZ_FREE(d->buffers);
    d->buffers = nullptr;
    d->bufferCount = 0;
    if (size > 0) {
      d->buffers = static_cast<DeviceShaderBuffer*>(QZ_ALLOC(sizeof(DeviceShaderBuffer)));
      d->buffers[0] = {0, size, 0, static_cast<uint8_t*>(QZ_ALLOC(size)), 0, 1};
      d->bufferCount = 1;
    }
  }
  // A kept copy must be uploaded again too, since the newly linked pair has not received it.
  for (int32_t i = 0; i < d->bufferCount; ++i) d->buffers[i].dirty = 1;

  int32_t samplers = 0, uniforms = 0, inputs = 0;
  for (const GPUShaderVariable& v : vars) {
    if (v.kind == GPU_VARIABLE_SAMPLER) ++samplers;
    if (v.kind == GPU_VARIABLE_FLOAT || v.kind == GPU_VARIABLE_INT) ++uniforms;
    if (v.kind == GPU_VARIABLE_INPUT) ++inputs;
  }
  // One spare entry means that an empty table is still a real allocation.
  d->samplers = static_cast<DeviceShaderSampler*>(QZ_ALLOC(sizeof(DeviceShaderSampler) * (samplers + 1)));
  d->uniforms = static_cast<DeviceShaderUniform*>(QZ_ALLOC(sizeof(DeviceShaderUniform) * (uniforms + 1)));
  d->inputs = static_cast<DeviceShaderInput*>(QZ_ALLOC(sizeof(DeviceShaderInput) * (inputs + 1)));

  bool hasBase = false;
  for (const GPUShaderVariable& v : vars) {
    if (v.kind == GPU_VARIABLE_SAMPLER && (std::strcmp(v.name, kBaseTexture) == 0 || NameIs(v.name, "sampler__", kBaseTexture))) {
      hasBase = true;
    }
  }
  // Slot 0 is reserved for the base texture wherever it is listed: samplers A, cv_BaseTexture, B
  // get slots 1, 0, 2. Without a base texture, numbering starts at 0.
  int32_t nextSlot = hasBase ? 1 : 0;
  for (const GPUShaderVariable& v : vars) {
    // Room for at least one 4-byte value. The offset is compared first because the subtraction is
    // unsigned and would wrap.
    const bool inBlock = d->bufferCount == 1 && v.offset <= size && size - v.offset >= 4;
    if (v.kind == GPU_VARIABLE_SAMPLER) {
      bool base = std::strcmp(v.name, kBaseTexture) == 0 || NameIs(v.name, "sampler__", kBaseTexture);
      int32_t slot = base ? 0 : nextSlot++;
      d->samplers[d->samplerCount++] = {String_Duplicate(v.name), slot, 1};
      // The slot number is stored in the uniform block as the sampler's value. This also
      // overwrites the slot in a kept copy, in case the numbering changed.
      if (inBlock) std::memcpy(d->buffers[0].cpu + v.offset, &slot, 4);
    } else if (v.kind == GPU_VARIABLE_INPUT) {
      d->inputs[d->inputCount++] = ParseInput(v.name);
    } else {
      // Size in bytes, with an element count of 0 taken as 1: a 4 x 4 matrix takes 64, an array of
      // five of them 320.
      uint32_t bytes = static_cast<uint32_t>((v.elements > 0 ? v.elements : 1) * v.columns * v.rows * 4);
      if (!inBlock || bytes > size - v.offset) continue;  // a uniform outside the block is dropped
      DeviceShaderUniform& u = d->uniforms[d->uniformCount++];
      // The shape field is 2 for a matrix (more than one row), 1 for a vector and 0 for a single
      // number.
      u = {String_Duplicate(v.name), d->buffers[0].cpu + v.offset, 0, v.offset, bytes,
           v.rows > 1 ? 2 : (v.columns > 1 ? 1 : 0), v.columns, v.rows, v.elements, v.kind};
    }
  }
}

// Handles are resolved against the current shader, so a handle obtained from another shader is
// only checked for range here. Returns null when no shader is set or its tables are empty.
DeviceShader* CurrentDeviceShader(int32_t handle) {
  const Shader* shader = Shader_GetCurrent();
  if (handle < 0 || !shader) return nullptr;
  DeviceShader* d = DeviceShader_Get(shader->deviceShader);
  return d && handle < d->uniformCount ? d : nullptr;
}

// A number truncated to 32 bits as an integer read keeps its low word.
int32_t TruncateToInt32(double v) {
  // The limit lies just below 2^63, past which the conversion is undefined; written this way
  // round, the test also turns NaN into 0. In range, 4294967301.7 becomes 5 and -1.9 becomes -1.
  if (!(std::fabs(v) < 9.2e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

GPUHandle MakeLayout(DeviceShader* d, uint32_t format) {
  // The built-in formats are named by their vertex size in bytes, and the last number in each row
  // is the byte offset: 12 + 4 = 16 here, 8 + 4 + 12 = 24 and 12 + 12 + 4 + 8 = 36 below.
  static const GPUInputElement k16[] = {{"POSITION", 0, GPU_FORMAT_RGB32_FLOAT, 0}, {"COLOR", 0, GPU_FORMAT_RGBA8_UNORM, 12}};
  static const GPUInputElement k24[] = {{"TEXCOORD", 0, GPU_FORMAT_RG32_FLOAT, 0},
                                        {"COLOR", 0, GPU_FORMAT_RGBA8_UNORM, 8},
                                        {"POSITION", 0, GPU_FORMAT_RGB32_FLOAT, 12}};
  static const GPUInputElement k36[] = {{"POSITION", 0, GPU_FORMAT_RGB32_FLOAT, 0},
                                        {"NORMAL", 0, GPU_FORMAT_RGB32_FLOAT, 12},
                                        {"COLOR", 0, GPU_FORMAT_RGBA8_UNORM, 24},
                                        {"TEXCOORD", 0, GPU_FORMAT_RG32_FLOAT, 28}};
  const GPUInputElement* fixed = nullptr;
  int32_t fixedCount = 0;
  VertexFormat* custom = nullptr;
  if (format & VERTEX_FORMAT_ID_BIT) {
    custom = VertexFormat_Find(static_cast<int32_t>(format));
  } else if (format == 16) {
    fixed = k16, fixedCount = 2;
  } else if (format == 24) {
    fixed = k24, fixedCount = 3;
  } else if (format == 36) {
    fixed = k36, fixedCount = 4;
  }
  std::vector<GPUInputElement> elements;
  // The layout follows the shader's inputs, not the format's elements, so elements the shader
  // doesn't read are left out.
  for (int32_t i = 0; i < d->inputCount; ++i) {
    const DeviceShaderInput& input = d->inputs[i];
    const GPUInputElement* match = nullptr;
    if (custom && custom->inputElements) {
      for (int32_t e = 0; e < custom->elementCount && !match; ++e) {
        const GPUInputElement& el = custom->inputElements[e];
        // Custom formats match on kind and index; the built-in ones below have one element of each
        // kind and so feed only index 0.
        if (Shader_SemanticKind(el.semantic) == input.kind && static_cast<int32_t>(el.semanticIndex) == input.index) match = &el;
      }
    }
    for (int32_t e = 0; e < fixedCount && !match; ++e) {
      if (Shader_SemanticKind(fixed[e].semantic) == input.kind && input.index == 0) match = &fixed[e];
    }
    if (!match) continue;
    GPUInputElement el = *match;
    // The element takes the name from the kind table, so a format's own spelling or letter case
    // doesn't reach the device.
    el.semantic = g_SemanticKindNames[input.kind];
    el.semanticIndex = static_cast<uint32_t>(input.index);
    elements.push_back(el);
  }
  // A format that feeds none of the inputs makes no layout, and says
  // nothing; one that feeds some is checked against the vertex program,
  // whose every input must be fed.
  if (elements.empty()) return 0;
  GPUHandle layout = 0;
  // A partial match skips the device call and falls through to the message below.
  if (static_cast<int32_t>(elements.size()) == d->inputCount) {
    layout = g_GPUDevice->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), d->vertexShader);
  }
  if (!layout) {
    g_DebugConsole->Write(
        "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
  }
  return layout;
}
}  // namespace

// Ignores case. Null and unknown names count as kind 4 (TEXCOORD), and so do DEPTH and SAMPLE,
// because the search stops at 12.
int32_t Shader_SemanticKind(const char* name) {
  if (!name) return 4;
  for (int32_t kind = 1; kind <= 12; ++kind) {
    if (strcasecmp(name, g_SemanticKindNames[kind]) == 0) return kind;
  }
  return 4;
}

// When only one of the two programs is present, its text is taken as the error message and its
// stage is recorded. When both are missing, the result is false with no error text. deviceShader
// stays -1 on every failure.
bool Shader_CreateDevice(Shader* shader) {
  shader->deviceShader = -1;
  const char* vertex = shader->vertexProgram;
  const char* pixel = shader->pixelProgram;
  if (vertex && !pixel) {
    shader->errorText = String_Duplicate(vertex);
    shader->errorStage = 0;
    return false;
  }
  if (pixel && !vertex) {
    shader->errorText = String_Duplicate(pixel);
    shader->errorStage = 1;
    return false;
  }
  if (!vertex) return false;
  int32_t index = DeviceShader_Create(vertex, pixel, 0);
  // Negative results are failure codes, -1 for the vertex stage and -2 for the pixel stage or the
  // link; anything else is an index.
  if (index == -1 || index == -2) {
    shader->errorText =
        String_Duplicate(index == -1 ? "Vertex shader not compatible with this device" : "Pixel shader not compatible with this device");
    shader->errorStage = index == -1 ? 0 : 1;
    return false;
  }
  shader->deviceShader = index;
  Shader_FindBuiltinHandles(shader);
  return true;
}

// Looks up the names once and stores the results in the shader, -1 for each one the pair lacks.
// Needs shader->deviceShader to be set first.
void Shader_FindBuiltinHandles(Shader* shader) {
  shader->baseTextureSlot = Shader_GetSamplerIndex(shader, kBaseTexture);
  shader->matricesUniform = Shader_GetUniform(shader, "cv_Matrices");
  shader->lightsDirectionUniform = Shader_GetUniform(shader, "cv_Lights_Direction");
  shader->lightsPosRangeUniform = Shader_GetUniform(shader, "cv_Lights_PosRange");
  shader->lightsColourUniform = Shader_GetUniform(shader, "cv_Lights_Colour");
  shader->ambientColourUniform = Shader_GetUniform(shader, "cv_AmbientColour");
  shader->lightingEnabledUniform = Shader_GetUniform(shader, "cv_LightingEnabled");
}

namespace {
// The pair compiled and linked on the device, into a fresh record: 0, or
// -1 when the vertex stage does not compile, -2 when the pixel stage or
// the link fails (nothing is kept then).
int32_t CompileDeviceShader(const char* vertexCode, const char* pixelCode, DeviceShader* d) {
  IGPUDevice* device = g_GPUDevice;
  // A missing device is reported with the same code as a vertex program that fails to compile.
  if (!device || !vertexCode || !pixelCode) return -1;
  GPUHandle vs = device->CreateShader(GPU_STAGE_VERTEX, vertexCode);
  if (!vs) return -1;
  GPUHandle ps = device->CreateShader(GPU_STAGE_PIXEL, pixelCode);
  if (!ps || !device->PrepareShaderPair(vs, ps)) {
    device->Release(vs);
    if (ps) device->Release(ps);
    return -2;
  }
  *d = DeviceShader{};
  d->vertexShader = vs;
  d->pixelShader = ps;
  // The sources are copied because DeviceShader_RestoreAll compiles from them again.
  d->vertexCode = String_Duplicate(vertexCode);
  d->pixelCode = String_Duplicate(pixelCode);
  // -1 means no recent layout; 0 would point into a table that doesn't exist yet.
  d->lastLayout = -1;
  BuildTables(d, false);
  return 0;
}
}  // namespace

// The result is 0 or more for success, and the record is added to the list only then, so a failed
// compile uses up no index.
int32_t DeviceShader_Create(const char* vertexCode, const char* pixelCode, int32_t) {
  DeviceShader made;
  const int32_t failed = CompileDeviceShader(vertexCode, pixelCode, &made);
  if (failed) return failed;
  auto* d = static_cast<DeviceShader*>(QZ_ALLOC(sizeof(DeviceShader)));
  *d = made;
  s_shaders.push_back(d);
  return static_cast<int32_t>(s_shaders.size() - 1);
}

namespace {
// The new pair's uniforms that the old pair also had go back to their old
// handles, and take the old values where the size is the same. Names are
// unique, so a uniform already put back is never the one found again.
void KeepUniformHandles(const DeviceShader* old, DeviceShader* d) {
  // Old a, b, c and new c, a, d: a swaps into place 0, b isn't found, c swaps into place 2,
  // leaving a, d, c. Handle 1, once b, now means d.
  for (int32_t i = 0; i < old->uniformCount && i < d->uniformCount; ++i) {
    for (int32_t j = 0; j < d->uniformCount; ++j) {
      if (std::strcmp(d->uniforms[j].name, old->uniforms[i].name) != 0) continue;
      std::swap(d->uniforms[i], d->uniforms[j]);
      break;
    }
  }
  // The values are copied after the swaps, by name, so uniforms that couldn't keep their handle
  // still keep their value. A change of size or kind leaves the new block's value.
  for (int32_t i = 0; i < d->uniformCount; ++i) {
    DeviceShaderUniform& u = d->uniforms[i];
    for (int32_t j = 0; j < old->uniformCount; ++j) {
      const DeviceShaderUniform& o = old->uniforms[j];
      if (std::strcmp(o.name, u.name) == 0 && o.size == u.size && o.kind == u.kind) std::memcpy(u.address, o.address, u.size);
    }
  }
}

// Everything a device shader owns: its device objects, tables and copies.
void DisposeDeviceShader(DeviceShader* d) {
  // Without a device only the memory is freed.
  if (g_GPUDevice) {
    if (d->vertexShader) g_GPUDevice->Release(d->vertexShader);
    if (d->pixelShader) g_GPUDevice->Release(d->pixelShader);
  }
  ReleaseLayouts(d, true);
  FreeTables(d);
  for (int32_t i = 0; i < d->bufferCount; ++i) QZ_FREE(d->buffers[i].cpu);
  QZ_FREE(d->buffers);
  QZ_FREE(d->vertexCode);
  QZ_FREE(d->pixelCode);
}
}  // namespace

// Compiles the new pair before touching the old one, so a failure leaves the running shader as it
// was. The record is overwritten in place, which keeps both its index and pointers to it valid.
bool DeviceShader_Replace(int32_t index, const char* vertexCode, const char* pixelCode) {
  DeviceShader* d = DeviceShader_Get(index);
  DeviceShader fresh;
  if (!d || CompileDeviceShader(vertexCode, pixelCode, &fresh) != 0) return false;
  // Must run before the old pair is disposed of, since it reads the old names and values.
  KeepUniformHandles(d, &fresh);
  DisposeDeviceShader(d);
  *d = fresh;
  return true;
}

// Null for any index outside the list, including the -1 of a shader that has no pair.
DeviceShader* DeviceShader_Get(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s_shaders.size() ? s_shaders[static_cast<size_t>(index)] : nullptr;
}

int32_t DeviceShader_Count() { return static_cast<int32_t>(s_shaders.size()); }

// Returns the handle, or -1. The name is also accepted when the stored one has an extra leading
// underscore, so "x" finds "_x".
int32_t Shader_GetUniform(const Shader* shader, const char* name) {
  if (!shader || !name) return -1;
  DeviceShader* d = DeviceShader_Get(shader->deviceShader);
  if (!d) return -1;
  for (int32_t i = 0; i < d->uniformCount; ++i) {
    if (std::strcmp(d->uniforms[i].name, name) == 0 || NameIs(d->uniforms[i].name, "_", name)) return i;
  }
  return -1;
}

// Returns the texture slot, not the position in the table; the two differ when the base texture
// isn't listed first.
int32_t Shader_GetSamplerIndex(const Shader* shader, const char* name) {
  if (!shader || !name) return -1;
  DeviceShader* d = DeviceShader_Get(shader->deviceShader);
  if (!d) return -1;
  for (int32_t i = 0; i < d->samplerCount; ++i) {
    if (std::strcmp(d->samplers[i].name, name) == 0 || NameIs(d->samplers[i].name, "sampler__", name)) {
      return d->samplers[i].slot;
    }
  }
  return -1;
}

// Writes up to four numbers and ignores the rest. The result tells whether the handle was valid,
// not whether any data was stored.
bool Shader_SetUniformF(int32_t handle, int32_t count, const double* values) {
  DeviceShader* d = CurrentDeviceShader(handle);
  if (!d) return false;
  if (count > 4) count = 4;
  if (count < 0) count = 0;
  float f[4] = {};
  for (int32_t i = 0; i < count; ++i) f[i] = static_cast<float>(values[i]);
  DeviceShader_SetUniformData(d, handle, f, count * 4);
  return true;
}

bool Shader_SetUniformI(int32_t handle, int32_t count, const double* values) {
  DeviceShader* d = CurrentDeviceShader(handle);
  if (!d) return false;
  if (count > 4) count = 4;
  if (count < 0) count = 0;
  int32_t n[4] = {};
  // Numbers become integers by truncation, not rounding.
  for (int32_t i = 0; i < count; ++i) n[i] = TruncateToInt32(values[i]);
  DeviceShader_SetUniformData(d, handle, n, count * 4);
  return true;
}

// Extra values beyond four are ignored; a negative count passes through and writes nothing.
bool Shader_SetBuiltinUniformI(int32_t handle, int32_t count, const int32_t* values) {
  return Shader_SetUniformIArray(handle, count > 4 ? 4 : count, values);
}

bool Shader_SetUniformFArray(int32_t handle, int32_t count, const float* values) {
  DeviceShader* d = CurrentDeviceShader(handle);
  // A negative count writes nothing but still reports whether the handle was valid.
  if (!d || count < 0) return d != nullptr;
  // The byte length is capped rather than multiplied past the int32 range; the setter then cuts it
  // to the uniform's size or refuses it.
  DeviceShader_SetUniformData(d, handle, values, count > INT32_MAX / 4 ? INT32_MAX : count * 4);
  return true;
}

bool Shader_SetUniformIArray(int32_t handle, int32_t count, const int32_t* values) {
  DeviceShader* d = CurrentDeviceShader(handle);
  if (!d || count < 0) return d != nullptr;
  DeviceShader_SetUniformData(d, handle, values, count > INT32_MAX / 4 ? INT32_MAX : count * 4);
  return true;
}

bool Shader_SetUniformMatrixArray(int32_t handle, int32_t count, const float* matrices) {
  DeviceShader* d = CurrentDeviceShader(handle);
  if (!d || count < 0) return d != nullptr;
  // 64 bytes per matrix: 16 floats of 4 bytes each.
  DeviceShader_SetUniformData(d, handle, matrices, count > INT32_MAX / 64 ? INT32_MAX : count * 64);
  return true;
}

// The common end of the setters. It changes only the CPU copy, so several writes between two draws
// cost one upload.
void DeviceShader_SetUniformData(DeviceShader* d, int32_t handle, const void* bytes, int32_t length) {
  if (!d || handle < 0 || handle >= d->uniformCount || length < 0 || (length > 0 && !bytes)) return;
  DeviceShaderUniform& u = d->uniforms[handle];
  const int32_t element = u.columns * u.rows * 4;
  // Arrays of scalars and of two- or three-part vectors are checked by whole elements. With 3
  // elements of 8 bytes, 4 bytes is too little, 24 fits and 32 is too much; both misfits are
  // logged and write nothing.
  if (u.columns != 4 && u.elements != 0 && u.rows == 1 && element > 0) {
    const int32_t n = length / element;
    if (n <= 0) {
      g_DebugConsole->Output("Trying to set too little data for shader uniform %s...\n", u.name);
      return;
    }
    if (n > u.elements) {
      g_DebugConsole->Output("Trying to set too much data for shader uniform %s...\n", u.name);
      return;
    }
  }
  // Whatever passes the check is cut to the uniform's size, so a write can't run into its
  // neighbour. Shorter data leaves the rest of the old value in place.
  const uint32_t copy = static_cast<uint32_t>(length) < u.size ? static_cast<uint32_t>(length) : u.size;
  if (copy > 0) std::memcpy(u.address, bytes, copy);
  if (u.buffer >= 0 && u.buffer < d->bufferCount) d->buffers[u.buffer].dirty = 1;
}

// Uploads the whole block, and only if something was written since the last upload. Has to run
// after the setters and before the draw that relies on them.
void DeviceShader_BindBuffers(DeviceShader* d) {
  if (!d || !g_GPUDevice) return;
  for (int32_t i = 0; i < d->bufferCount; ++i) {
    DeviceShaderBuffer& b = d->buffers[i];
    if (!b.dirty) continue;
    g_GPUDevice->SetShaderUniforms(d->vertexShader, d->pixelShader, b.cpu, b.size);
    b.dirty = 0;
  }
}

// Tries the layout used last, then searches the table, and builds one only for a format this
// shader hasn't met.
GPUHandle DeviceShader_GetInputLayout(DeviceShader* d, uint32_t format) {
  if (!d || !g_GPUDevice || !d->vertexShader) return 0;
  if (d->lastLayout >= 0 && d->layouts[d->lastLayout].format == format) return d->layouts[d->lastLayout].layout;
  for (int32_t i = 0; i < d->layoutCount; ++i) {
    if (d->layouts[i].format == format) {
      d->lastLayout = i;
      return d->layouts[i].layout;
    }
  }
  // A result of 0 is stored as well, so a format that doesn't fit is tried, and its message
  // written, once per shader until the layouts are released.
  GPUHandle layout = MakeLayout(d, format);
  d->layouts = static_cast<InputLayoutEntry*>(
      QZ_REALLOC(d->layouts, sizeof(InputLayoutEntry) * static_cast<size_t>(d->layoutCount + 1)));
  d->layouts[d->layoutCount++] = {format, layout};
  return layout;
}

// Gives the device objects back but keeps the records, sources and uniform values that
// DeviceShader_RestoreAll needs.
void DeviceShader_ReleaseAll() {
  for (DeviceShader* d : s_shaders) {
    if (g_GPUDevice) {
      if (d->vertexShader) g_GPUDevice->Release(d->vertexShader);
      if (d->pixelShader) g_GPUDevice->Release(d->pixelShader);
    }
    d->vertexShader = d->pixelShader = 0;
    ReleaseLayouts(d, true);
    FreeTables(d);
  }
}

// Same as DeviceShader_ReleaseAll, except that no handle is passed to the device.
void DeviceShader_ForgetAll() {
  for (DeviceShader* d : s_shaders) {
    d->vertexShader = d->pixelShader = 0;
    ReleaseLayouts(d, false);
    FreeTables(d);
  }
}

void DeviceShader_RestoreAll() {
  IGPUDevice* device = g_GPUDevice;
  if (!device) return;
  for (DeviceShader* d : s_shaders) {
    // A pair that still has its vertex shader is live and is left alone, so calling this twice
    // does no harm.
    if (d->vertexShader) continue;
    GPUHandle vs = device->CreateShader(GPU_STAGE_VERTEX, d->vertexCode);
    GPUHandle ps = vs ? device->CreateShader(GPU_STAGE_PIXEL, d->pixelCode) : 0;
    if (!vs || !ps || !device->PrepareShaderPair(vs, ps)) {
      if (vs) device->Release(vs);
      if (ps) device->Release(ps);
      // A pair that fails keeps its zero handles and empty tables, so the next call tries it
      // again.
      continue;
    }
    d->vertexShader = vs;
    d->pixelShader = ps;
    // Uniform values set before the loss survive if the block has the same size. The tables must
    // be empty at this point, because BuildTables allocates new ones without freeing the old.
    BuildTables(d, true);
  }
}

// Ends the life of the records themselves, so pointers and indices obtained earlier no longer
// refer to anything.
void DeviceShader_FreeAll() {
  for (DeviceShader* d : s_shaders) {
    DisposeDeviceShader(d);
    QZ_FREE(d);
  }
  s_shaders.clear();
  s_shaders.shrink_to_fit();
}

void Shader_ReportCompileError(const Shader* shader) {
  if (!shader || !shader->errorText) return;
  // Stored before the message is shown, so code that runs during the report can already ask for
  // it. The pointer is borrowed, not owned.
  s_failedShader = shader;
  s_failedStage = shader->errorStage;
  // Passed as an argument and not as the format, because compiler text may contain percent signs.
  RuntimeError_Show("%s", shader->errorText);
}

// Null with stage -1 when nothing has been reported; stage itself may be null.
const Shader* Shader_GetReportedError(int32_t* stage) {
  if (stage) *stage = s_failedStage;
  return s_failedShader;
}
