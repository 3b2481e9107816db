/*
 * Swaps a new vertex and fragment program into an existing shader record, or gives the record its
 * first device shader when it has none. The waiting batch is flushed before the build if the
 * shader is current, and the record's error text and built-in uniform handles change only once the
 * build has succeeded.
 */
#include "Files/Shader/Shader_Replace.h"

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Shader/Shader_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
bool BuildInPlace(Shader* shader, const char* vertex, const char* fragment) {
  if (DeviceShader_Get(shader->deviceShader)) return DeviceShader_Replace(shader->deviceShader, vertex, fragment);
  const int32_t index = DeviceShader_Create(vertex, fragment, 0);
  // The record is written only for an index of 0 or more, so a failed creation leaves deviceShader
  // as it was.
  if (index < 0) return false;
  shader->deviceShader = index;
  return true;
}
}  // namespace

bool Shader_ReplaceSource(int32_t index, const char* vertex, const char* fragment) {
  Shader* shader = Shader_Get(index);
  if (!shader || !vertex || !fragment || !g_GPUDevice) {
    g_DebugConsole->Output("Shader_ReplaceSource: no shader %d, source or device to build it on\n", index);
    return false;
  }
  // What was batched with the old program is drawn with it.
  if (shader == Shader_GetCurrent()) GR_Batch_Flush();
  if (!BuildInPlace(shader, vertex, fragment)) {
    g_DebugConsole->Output("Shader %s does not build and keeps its program: %s\n", shader->name,
                           g_GPUDevice->GetShaderLog());
    return false;
  }
  QZ_FREE(shader->errorText);
  shader->errorText = nullptr;
  Shader_FindBuiltinHandles(shader);
  return true;
}
