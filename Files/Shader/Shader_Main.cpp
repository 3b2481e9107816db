/*
 * Builds the table of shader records from the game file and tracks which shader drawing uses.
 * Shader_Load reads and checks the entries, creates their device shaders and gives each record its
 * table position as the index that scripts use as a handle. Selecting is split in two:
 * Shader_SetPending notes the wanted shader, and Shader_ApplyPending flushes the batch, makes it
 * current and uploads matrices and lights to it. Uniform writes must come after that second step,
 * or they would miss the newly selected shader. Records keep pointers into the file image, so the
 * image has to outlive them.
 */
#include "Files/Shader/Shader_Main.h"

#include <cstring>
#include <vector>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_Light.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Owns the records; Shader_FreeAll releases them.
std::vector<Shader*> s_table;
// Selected is what was asked for, current is what was last applied, and s_pending is true exactly
// while the two differ.
Shader* s_selected = nullptr;
Shader* s_current = nullptr;
bool s_pending = false;

// The top bit of an entry's type word says that an extension block follows the attribute list; the
// other 31 bits are the kind.
constexpr uint32_t kExtensionBit = 0x80000000u;

void FreeRecord(Shader* shader) {
  if (!shader) return;
  // Frees the array but not the texts it points at, which belong to the file image. The same goes
  // for the name, sources and programs.
  QZ_FREE(shader->attributes);
  QZ_FREE(shader->errorText);
  QZ_FREE(shader);
}

// A text at a file offset: null for 0; false when it does not lie inside.
bool TextAt(const uint8_t* image, size_t imageSize, uint32_t offset, const char** out) {
  *out = offset ? Bytes_TextAt(image, imageSize, offset) : nullptr;
  return !offset || *out;
}

// One entry at its file offset into a new record; null when a field lies
// outside the file.
Shader* ReadEntry(const uint8_t* image, size_t imageSize, uint32_t at) {
  // 44 bytes cover the name, type, six sources, two programs and the attribute count at 40.
  // Checking them first also keeps the subtraction below from wrapping.
  if (!Bytes_Fit(imageSize, at, 44)) return nullptr;
  const uint8_t* e = image + at;
  // The attribute names' list ends the fixed fields.
  CEntryList names;
  if (!names.Open(e + 40, imageSize - at - 40) || names.count > INT32_MAX / 4) return nullptr;
  const uint32_t attributes = names.count;
  auto* s = static_cast<Shader*>(QZ_ALLOC(sizeof(Shader)));
  const uint32_t type = Bytes_ReadU32(e + 4);
  s->kind = static_cast<int32_t>(type & ~kExtensionBit);
  // Zero is a valid slot, so "none" has to be written as -1 by hand; Shader_GetBaseTextureSlot
  // relies on this.
  s->deviceShader = -1;
  s->baseTextureSlot = -1;
  s->matricesUniform = s->lightsDirectionUniform = s->lightsPosRangeUniform = -1;
  s->lightsColourUniform = s->ambientColourUniform = s->lightingEnabledUniform = -1;
  // The name is the one text that may not be absent, which lets Shader_FindByName compare without
  // a null test.
  bool ok = TextAt(image, imageSize, Bytes_ReadU32(e), &s->name) && s->name;
  for (int i = 0; i < 6 && ok; ++i) ok = TextAt(image, imageSize, Bytes_ReadU32(e + 8 + 4 * i), &s->sources[i]);
  ok = ok && TextAt(image, imageSize, Bytes_ReadU32(e + 32), &s->vertexProgram) &&
       TextAt(image, imageSize, Bytes_ReadU32(e + 36), &s->pixelProgram);
  s->attributeCount = static_cast<int32_t>(attributes);
  // The extra slot keeps the size above zero for a shader without attributes.
  s->attributes = static_cast<const char**>(QZ_ALLOC(sizeof(const char*) * (attributes + 1)));
  for (uint32_t i = 0; i < attributes && ok; ++i) {
    ok = TextAt(image, imageSize, names.At(i), &s->attributes[i]);
  }
  // The block starts behind the attribute offsets: an entry at 1000 with 3 attributes has it at
  // 1000 + 44 + 12 = 1056. The sum is 64-bit so that a large offset cannot wrap back into the
  // file.
  const uint64_t extension = uint64_t{at} + 44 + uint64_t{attributes} * 4;
  if (ok && (type & kExtensionBit)) {
    ok = Bytes_Fit(imageSize, extension, 4);
    const uint32_t version = ok ? Bytes_ReadU32(image + extension) : 0;
    auto pointer = [&](uint64_t field, const void** out) {
      if (!Bytes_Fit(imageSize, field, 4)) return false;
      // Never read here: an offset outside the file is kept as none.
      const uint32_t offset = Bytes_ReadU32(image + field);
      *out = offset && offset < imageSize ? image + offset : nullptr;
      return true;
    };
    if (ok && version >= 1) {
      // Four pairs of an offset and a word, 8 bytes apart: pair 0 lies at 4 and 8, pair 3 at 28
      // and 32.
      for (int i = 0; i < 4 && ok; ++i) {
        ok = pointer(extension + 4 + 8 * i, &s->extensions[i]) && Bytes_Fit(imageSize, extension + 8 + 8 * i, 4);
        if (ok) s->extensionWords[i] = static_cast<int32_t>(Bytes_ReadU32(image + extension + 8 + 8 * i));
      }
    }
    // The fifth and sixth offsets continue the same 8-byte spacing, at 36 and 44.
    if (ok && version >= 2) ok = pointer(extension + 36, &s->extensions[4]) && pointer(extension + 44, &s->extensions[5]);
  }
  if (!ok) {
    FreeRecord(s);
    return nullptr;
  }
  return s;
}

void UploadBuiltinUniforms(const Shader* s) {
  Shader_SetUniformMatrixArray(s->matricesUniform, GR_MATRIX_COUNT, GR_Matrix_GetBlock());
  const uint32_t ambient = g_LightTables.ambient;
  // The lowest byte is the first channel: 0xFF804020 gives 32/255, 64/255, 128/255 and 1.
  const float colour[4] = {static_cast<float>(ambient & 0xFF) / 255.0f, static_cast<float>(ambient >> 8 & 0xFF) / 255.0f,
                           static_cast<float>(ambient >> 16 & 0xFF) / 255.0f, static_cast<float>(ambient >> 24) / 255.0f};
  Shader_SetUniformFArray(s->ambientColourUniform, 4, colour);
  Shader_SetUniformFArray(s->lightsDirectionUniform, LIGHT_COUNT * 4, &g_LightTables.direction[0][0]);
  float lit[LIGHT_COUNT][4];
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    // A light whose enable is 0 is sent as black, so the array keeps its fixed length and
    // positions.
    for (int c = 0; c < 4; ++c) lit[i][c] = g_LightTables.colour[i][c] * g_LightTables.enable[i];
  }
  Shader_SetUniformFArray(s->lightsColourUniform, LIGHT_COUNT * 4, &lit[0][0]);
  Shader_SetUniformFArray(s->lightsPosRangeUniform, LIGHT_COUNT * 4, &g_LightTables.posRange[0][0]);
  const int32_t lighting = g_LightTables.lighting ? 1 : 0;
  Shader_SetBuiltinUniformI(s->lightingEnabledUniform, 1, &lighting);
}
}  // namespace

bool Shader_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  // The old table goes first, so a load that fails leaves an empty table, not the previous one.
  Shader_FreeAll();
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the shader table runs past its chunk")) return false;
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    if (at == 0) continue;
    Shader* s = ReadEntry(image, imageSize, at);
    if (!s) {
      GameFile_Refuse("shader entry %u does not lie inside the file", i);
      Shader_FreeAll();
      return false;
    }
    s->index = static_cast<int32_t>(s_table.size());
    s_table.push_back(s);
    // The record is already in the table, so a shader that fails here keeps its index and just
    // carries an error text; an entry outside the file, by contrast, refuses the whole table.
    if (!Shader_CreateDevice(s) && !s->errorText) {
      g_DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n", s->name);
      // Allocated rather than pointed at the literal, because FreeRecord frees it.
      s->errorText = static_cast<char*>(QZ_ALLOC(sizeof("Invalid shader")));
      std::memcpy(s->errorText, "Invalid shader", sizeof("Invalid shader"));
    }
  }
  return true;
}

void Shader_FreeAll() {
  // The selection must not outlive the records.
  s_selected = s_current = nullptr;
  s_pending = false;
  for (Shader* s : s_table) FreeRecord(s);
  s_table.clear();
}

Shader* Shader_Get(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s_table.size() ? s_table[static_cast<size_t>(index)] : nullptr;
}

bool Shader_Exists(int32_t index) { return Shader_Get(index) != nullptr; }

int32_t Shader_FindByName(const char* name) {
  if (!name) return -1;
  for (const Shader* s : s_table) {
    if (s && std::strcmp(s->name, name) == 0) return s->index;
  }
  return -1;
}

const char* Shader_GetName(int32_t index) {
  const Shader* s = Shader_Get(index);
  return s ? s->name : "<undefined>";
}

int32_t Shader_Count() { return static_cast<int32_t>(s_table.size()); }

void Shader_SetPending(Shader* shader) {
  if (shader == s_selected) return;
  s_selected = shader;
  // Compared with the current shader, not the last selection: with A current, choosing B and then
  // A again leaves nothing to apply.
  s_pending = shader != s_current;
}

void Shader_ApplyPending() {
  // Must run before s_current changes, so that batched geometry is drawn with the shader it was
  // batched under.
  GR_Batch_Flush();
  s_current = s_selected;
  s_pending = false;
  Shader_ReportCompileError(s_current);
  if (s_current) UploadBuiltinUniforms(s_current);
}

Shader* Shader_GetSelected() { return s_selected; }
Shader* Shader_GetCurrent() { return s_current; }
bool Shader_IsChangePending() { return s_pending; }

// Read from the record each time: a replaced program may move the slot.
int32_t Shader_GetBaseTextureSlot() {
  return s_current && s_current->baseTextureSlot >= 0 ? s_current->baseTextureSlot : 0;
}

void Shader_UploadMatrices(const float* matrices) {
  // Without a current shader nothing is sent; Shader_ApplyPending uploads the matrix block when
  // one is applied.
  if (s_current && matrices) Shader_SetUniformMatrixArray(s_current->matricesUniform, GR_MATRIX_COUNT, matrices);
}

void Shader_Set(int32_t index) {
  Shader* s = nullptr;
  if (index != -1) {
    s = Shader_Get(index);
    // An illegal index leaves the selection as it was; -1 skips the lookup and deselects.
    if (!s) {
      RuntimeError_Show("Illegal shader handle");
      return;
    }
  }
  Shader_SetPending(s);
  if (s_pending) Shader_ApplyPending();
}

void Shader_Reset() {
  GR_Batch_Flush();
  Shader_SetPending(nullptr);
  if (s_pending) Shader_ApplyPending();
}

namespace {
void SetUniformDirect(int argc, RValue* args, bool floats) {
  if (argc < 1 || !args) return;
  GR_Batch_Flush();
  if (s_pending) Shader_ApplyPending();
  const int32_t handle = RValue_ToInt32(&args[0]);
  double values[4] = {};
  const int32_t count = argc - 1 > 4 ? 4 : argc - 1;
  for (int32_t i = 0; i < count; ++i) {
    const RValue* v = &args[i + 1];
    // The integer path converts before storing, so 2.5 does not reach the integer setter as a
    // fraction.
    values[i] = floats ? (RValue_Kind(v) == RVK_REAL ? v->real : RValue_ToReal(v)) : RValue_ToInt32(v);
  }
  if (floats) {
    Shader_SetUniformF(handle, count, values);
  } else {
    Shader_SetUniformI(handle, count, values);
  }
}
}  // namespace

void Shader_SetUniformFDirect(int argc, RValue* args) { SetUniformDirect(argc, args, true); }
void Shader_SetUniformIDirect(int argc, RValue* args) { SetUniformDirect(argc, args, false); }
