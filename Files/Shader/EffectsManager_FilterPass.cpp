// The filter pass ("layer_end" of a filter's host): what the slot-0
// surface holds so far is drawn through the filter's shader into the
// host's work surface, which is then drawn back over it with blending off.
// Only the normal draw pass filters, and only while drawing goes to a
// surface. Whatever way the pass ends (a shader that does not build raises
// its error each time it is made current), what it pushed is undone:
// target, render-state level, shader, matrices and draw depth.
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "Files/Shader/Shader_Functions.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

constexpr int kPassMatrices[3] = {GR_MATRIX_WORLD, GR_MATRIX_VIEW, GR_MATRIX_PROJECTION};

void SetIdentityMatrices() {
  float identity[16];
  Matrix_Identity(identity);
  for (int m : kPassMatrices) GR_Matrix_SetWithCull(m, identity);
}

double Reciprocal(double side) { return side > 0 ? 1.0 / side : 0.0; }

void SetUniform2(int32_t handle, double a, double b) {
  const double values[2] = {a, b};
  Shader_SetUniformF(handle, 2, values);
}

void SetArrayUniform(const EffectParameter& p, int32_t handle, RefDynamicArrayOfRValue* array) {
  const int32_t length = array->m_length;
  if (length <= 0) return;
  if (p.type == EFFECT_PARAMETER_FLOAT) {
    std::vector<float> values(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) values[size_t(i)] = static_cast<float>(Arg_GetReal(array->m_items, i));
    Shader_SetUniformFArray(handle, length, values.data());
  } else if (p.type == EFFECT_PARAMETER_INT || p.type == EFFECT_PARAMETER_BOOL) {
    std::vector<int32_t> values(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) values[size_t(i)] = Arg_GetInt32(array->m_items, i);
    Shader_SetUniformIArray(handle, length, values.data());
  }
}

// A sampler's value is a sprite index: frame 0's texture on its stage,
// with the sprite's size and the parameter's repeat and filter flags. The
// size uniforms are set even when the shader has no such sampler.
void BindSampler(const FilterHost* host, int32_t j, const RValue* value) {
  const EffectParameter& p = host->m_info->parameters[j];
  const CSprite* sprite = Sprite_Get(Arg_GetInt32(value, 0));
  if (!sprite || sprite->type == SPRITE_TYPE_VECTOR || sprite->type == SPRITE_TYPE_SKELETON) return;
  const int32_t stage = host->m_parameterHandles[j];
  if (stage >= 0) Texture_SetStageByHandle(static_cast<uint32_t>(stage), sprite->GetTexture(0));
  SetUniform2(host->m_dimensionHandles[j], sprite->width, sprite->height);
  SetUniform2(host->m_texelHandles[j], Reciprocal(sprite->width), Reciprocal(sprite->height));
  if (stage < 0) return;
  const uint32_t address = p.repeat ? 0 : 1, filter = p.filter ? 1 : 0;
  GR_State_SetSamplerState(static_cast<uint32_t>(stage), GR_SS_ADDRESSU, address);
  GR_State_SetSamplerState(static_cast<uint32_t>(stage), GR_SS_ADDRESSV, address);
  GR_State_SetSamplerState(static_cast<uint32_t>(stage), GR_SS_MAGFILTER, filter);
  GR_State_SetSamplerState(static_cast<uint32_t>(stage), GR_SS_MINFILTER, filter);
}

void SetParameters(FilterHost* host) {
  const EffectInfo* info = host->m_info;
  if (!info || !host->m_parameterHandles) return;
  for (int32_t j = 0; j < info->parameterCount; ++j) {
    const EffectParameter& p = info->parameters[j];
    const RValue* value = p.name ? Struct_FindMember(host, p.name) : nullptr;
    if (!value) continue;
    const int32_t handle = host->m_parameterHandles[j];
    if (RValue_Kind(value) == RVK_ARRAY) {
      if (value->arr) SetArrayUniform(p, handle, value->arr);
    } else if (p.type == EFFECT_PARAMETER_FLOAT) {
      const double v = Arg_GetReal(value, 0);
      Shader_SetUniformF(handle, 1, &v);
    } else if (p.type == EFFECT_PARAMETER_INT || p.type == EFFECT_PARAMETER_BOOL) {
      const double v = Arg_GetInt32(value, 0);
      Shader_SetUniformI(handle, 1, &v);
    } else if (p.type == EFFECT_PARAMETER_SAMPLER) {
      BindSampler(host, j, value);
    }
  }
}

// The host's work surface at the source's size; false when none can be made.
bool PrepareWorkSurface(FilterHost* host, int32_t width, int32_t height) {
  if (host->m_surface != -1 && GR_Surface_Exists(host->m_surface)) {
    if (GR_Surface_GetWidth(host->m_surface) == width && GR_Surface_GetHeight(host->m_surface) == height) return true;
    if (GR_Surface_Resize(host->m_surface, width, height)) return true;
    host->FreeSurface();
    return false;
  }
  host->m_surface = GR_Surface_Create(width, height, -1);
  return host->m_surface != -1;
}

// One pass, with what it has pushed so far; the destructor undoes what is
// still pushed when the pass ends early.
class CFilterPass {
 public:
  explicit CFilterPass(FilterHost* host) : m_host(host) {}
  CFilterPass(const CFilterPass&) = delete;
  CFilterPass& operator=(const CFilterPass&) = delete;
  ~CFilterPass();

  void Run(int32_t source, int32_t width, int32_t height);

 private:
  void SetBuiltinUniforms(int32_t width, int32_t height);
  void DrawFullTarget(int32_t surface);
  void RestoreMatricesAndDepth();

  FilterHost* m_host;
  float m_matrices[3][16] = {};
  float m_depth = 0;
  float m_cameraX = 0, m_cameraY = 0;
  bool m_saved = false, m_statePushed = false, m_targetPushed = false, m_shaderChanged = false;
};

void CFilterPass::Run(int32_t source, int32_t width, int32_t height) {
  GR_State_PushState();
  m_statePushed = true;
  for (int i = 0; i < 3; ++i) GR_Matrix_Get(kPassMatrices[i], m_matrices[i]);
  m_depth = Draw_GetDepth();
  m_saved = true;
  if (const CViewCamera* camera = CameraManager_GetActiveCamera()) {
    m_cameraX = Camera_GetViewX(camera);
    m_cameraY = Camera_GetViewY(camera);
  }
  m_targetPushed = GR_Surface_PushTarget(0, m_host->m_surface);
  if (!m_targetPushed) return;
  m_shaderChanged = true;
  Shader_SetPending(m_host->m_shader);
  Shader_ApplyPending();
  GR_State_SetRenderState(GR_RS_ZTESTENABLE, 0);
  GR_State_SetRenderState(GR_RS_ZWRITEENABLE, 0);
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 0);
  GR_State_SetRenderState(GR_RS_COLORWRITEENABLE, 0xFFFFFFFFu);
  GR_State_SetRenderState(GR_RS_CULLMODE, 0);
  SetIdentityMatrices();
  SetBuiltinUniforms(width, height);
  SetParameters(m_host);
  DrawFullTarget(source);
  m_targetPushed = false;
  GR_Surface_PopTarget();
  SetIdentityMatrices();
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
  // Blending is still off: the filtered picture replaces the source's.
  DrawFullTarget(m_host->m_surface);
  m_statePushed = false;
  GR_State_PopState();
  Shader_SetPending(Shader_GetCurrent());
  Shader_ApplyPending();
  m_shaderChanged = false;
  RestoreMatricesAndDepth();
}

void CFilterPass::SetBuiltinUniforms(int32_t width, int32_t height) {
  const double seconds = static_cast<double>(m_host->m_elapsed) / 1000000.0;
  Shader_SetUniformF(m_host->m_timeVertexUniform, 1, &seconds);
  Shader_SetUniformF(m_host->m_timePixelUniform, 1, &seconds);
  SetUniform2(m_host->m_surfaceSizeUniform, width, height);
  SetUniform2(m_host->m_texelSizeUniform, Reciprocal(width), Reciprocal(height));
  SetUniform2(m_host->m_cameraOffsetUniform, m_cameraX, m_cameraY);
}

// Under identity matrices the quad (-1, -1)-(1, 1) covers the whole target.
void CFilterPass::DrawFullTarget(int32_t surface) {
  Draw_SetDepth(0);
  GR_Surface_DrawStretched(surface, -1, -1, 2, 2, 0xFFFFFF, 1);
  GR_Batch_Flush();
}

void CFilterPass::RestoreMatricesAndDepth() {
  if (!m_saved) return;
  m_saved = false;
  Draw_SetDepth(m_depth);
  for (int i = 0; i < 3; ++i) GR_Matrix_SetWithCull(kPassMatrices[i], m_matrices[i]);
}

// Raises are caught here: a destructor that runs while an error unwinds
// may not let a second one out.
CFilterPass::~CFilterPass() {
  try {
    if (m_targetPushed) GR_Surface_PopTarget();
    if (m_statePushed) GR_State_PopState();
    if (m_shaderChanged) {
      Shader_SetPending(nullptr);
      Shader_ApplyPending();
    }
  } catch (const QZVRSException&) {
  }
  RestoreMatricesAndDepth();
}

}  // namespace

void FilterHost::LayerEnd() {
  if (g_CurrentEventType != EV_DRAW || g_CurrentEventNumber != EV_DRAW_NORMAL) return;
  const int32_t source = GR_Surface_GetTarget();
  if (source == -1) return;
  const int32_t width = GR_Surface_GetWidth(source), height = GR_Surface_GetHeight(source);
  FX_FreePendingSurfaces();
  if (width <= 0 || height <= 0 || !PrepareWorkSurface(this, width, height)) return;
  CFilterPass pass(this);
  pass.Run(source, width, height);
}
