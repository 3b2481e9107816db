#include "Files/Shader/Shader_Main.h"

#include "Files/Graphics_API/Device/VertexBuilderM.h"

namespace {
Shader* s_selected = nullptr;
Shader* s_current = nullptr;
bool s_pending = false;
int32_t s_baseTextureSlot = -1;  // none while no shader is current
}  // namespace

void Shader_SetPending(Shader* shader) {
  if (shader == s_selected) return;
  s_selected = shader;
  s_pending = shader != s_current;
}

void Shader_ApplyPending() {
  GR_Batch_Flush();
  s_current = s_selected;
  s_pending = false;
  if (!s_current) {
    s_baseTextureSlot = -1;
    return;
  }
  s_baseTextureSlot = s_current->baseTextureSlot;
}

Shader* Shader_GetSelected() { return s_selected; }
Shader* Shader_GetCurrent() { return s_current; }
bool Shader_IsChangePending() { return s_pending; }

int32_t Shader_GetBaseTextureSlot() { return s_baseTextureSlot < 0 ? 0 : s_baseTextureSlot; }

void Shader_UploadMatrices(const float* /*matrices*/) {
  // Game shaders have no device uniforms yet; the built-in shaders get the
  // matrices through the device-state layer.
}
