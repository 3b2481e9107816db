/*
 * Collects render and sampler settings in one value block and turns them into device state at draw
 * time. The two setters store a value and raise the dirty flag of its group; StateManager_Apply
 * then goes through the flags, translates the values into device descriptors or packs them into
 * constant buffers, and clears what it has dealt with. Matrices and lights are not in the block:
 * they are read from the matrix module and g_LightDevice when their buffers are filled. Code that
 * writes the block must also refresh the shadow copies.
 */
#include "Files/Graphics_API/Device/StateManagerM.h"

#include <cfloat>
#include <cstring>

#include "Files/Graphics/Graphics_Light.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_GPUDevice.h"

namespace {
StateManagerValues s_values;
StateManagerValues s_saved;
// Starts with all bits set, so the first built-in draw sends every group to the device.
uint32_t s_dirty = 0xFFFFFFFFu;
// Shadow copies.
bool s_lighting = false, s_depthEnable = false, s_fogEnable = false;
uint32_t s_cull = 0;

// Constant buffers: matrices, vertex material, lighting, pixel material.
GPUHandle s_buffers[4] = {};
// Indexed like s_buffers. Upload sends exactly this many bytes, so each fill function must produce
// that much: 48 matrix floats make 192 bytes, 132 lighting floats 528.
constexpr uint32_t kBufferSizes[4] = {SM_MATRIX_BUFFER_SIZE, SM_VERTEX_MATERIAL_SIZE, SM_LIGHTING_BUFFER_SIZE,
                                      SM_PIXEL_MATERIAL_SIZE};

// Float states pass through the uint32_t setters as raw bits: 0x3F800000 reads back as 1.0f, where
// a numeric cast would give 1065353216.
float AsFloat(uint32_t bits) { return __builtin_bit_cast(float, bits); }

// Has to run after a change to s_values, or the shadow getters at the end keep answering with the
// old state.
void RefreshShadows() {
  s_lighting = s_values.lightingEnable != 0;
  s_depthEnable = s_values.depthEnable != 0;
  s_fogEnable = s_values.fogEnable != 0;
  s_cull = s_values.cullMode;
}

// Uploads one of the fixed buffers and binds it.
void Upload(int which, GPUStage stage, uint32_t slot, const void* data) {
  IGPUDevice* device = g_GPUDevice;
  if (!s_buffers[which]) s_buffers[which] = device->CreateBuffer(kBufferSizes[which], true, false);
  if (!s_buffers[which]) {
    GR_D3D_CheckResult(false, "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    return;
  }
  device->UpdateBuffer(s_buffers[which], 0, data, kBufferSizes[which]);
  device->SetConstantBuffer(stage, slot, s_buffers[which]);
}

void ApplyBlend() {
  GPUBlendDesc d{};
  d.enable = s_values.blendEnable != 0;
  d.srcColour = StateManager_ColourFactor(s_values.srcBlend);
  d.dstColour = StateManager_ColourFactor(s_values.destBlend);
  d.srcAlpha = StateManager_AlphaFactor(s_values.srcBlendAlpha);
  d.dstAlpha = StateManager_AlphaFactor(s_values.destBlendAlpha);
  d.writeMask = s_values.colourWriteMask & 15;
  g_GPUDevice->SetBlendState(d);
}

void ApplyDepthStencil() {
  GPUDepthStencilDesc d{};
  d.depthEnable = s_values.depthEnable != 0;
  d.depthWrite = s_values.depthWrite != 0;
  d.depthFunc = StateManager_Comparison(s_values.depthFunc);
  d.stencilEnable = s_values.stencilEnable != 0;
  d.stencilReadMask = static_cast<uint8_t>(s_values.stencilReadMask);
  d.stencilWriteMask = static_cast<uint8_t>(s_values.stencilWriteMask);
  d.stencilFail = StateManager_StencilOp(s_values.stencilFail);
  d.stencilDepthFail = StateManager_StencilOp(s_values.stencilDepthFail);
  d.stencilPass = StateManager_StencilOp(s_values.stencilPass);
  d.stencilFunc = StateManager_Comparison(s_values.stencilFunc);
  g_GPUDevice->SetDepthStencilState(d, s_values.stencilRef);
}

void ApplyRasterizer() {
  GPURasterizerDesc d{};
  // Fill modes 1 and 2 both become wireframe; other values, such as the default 3, are solid.
  d.wireframe = s_values.fillMode == 1 || s_values.fillMode == 2;
  switch (s_values.cullMode) {
    case 1: d.cull = GPU_CULL_FRONT; break;
    case 2: d.cull = GPU_CULL_BACK; break;
    default: d.cull = GPU_CULL_NONE; break;
  }
  d.scissor = true;
  g_GPUDevice->SetRasterizerState(d);
}

void ApplySampler(uint32_t stage) {
  GPUSamplerDesc d{};
  // Mip filter 2 takes over the whole filter, and the mag and min settings are then ignored.
  // Otherwise each of the three adds its own bit, so mag 1, min 1 and mip 0 are linear within a
  // level but not between levels.
  if (s_values.mipFilter[stage] == 2) {
    d.filter = GPU_FILTER_ANISOTROPIC;
  } else {
    if (s_values.magFilter[stage] == 1) d.filter |= GPU_FILTER_MAG_LINEAR;
    if (s_values.minFilter[stage] == 1) d.filter |= GPU_FILTER_MIN_LINEAR;
    if (s_values.mipFilter[stage] == 1) d.filter |= GPU_FILTER_MIP_LINEAR;
  }
  d.wrapU = s_values.addressU[stage] == 0;
  d.wrapV = s_values.addressV[stage] == 0;
  d.mipBias = AsFloat(s_values.mipBias[stage]);
  d.maxAnisotropy = s_values.maxAniso[stage];
  d.minLod = AsFloat(s_values.minMip[stage]);
  d.maxLod = AsFloat(s_values.maxMip[stage]);
  g_GPUDevice->SetSampler(stage, d);
}
}  // namespace

uint32_t StateManager_ColourFactor(uint32_t factor) {
  if ((factor >= 2 && factor <= 11) || factor == 14 || factor == 15) return factor;
  return 1;
}

// Folds the factors into a smaller set for the alpha channel: 3 and 5 both give 5, 9 gives 7, and
// an unlisted 12 gives 1.
uint32_t StateManager_AlphaFactor(uint32_t factor) {
  switch (factor) {
    case 2: return 2;
    case 3: case 5: return 5;
    case 4: case 6: return 6;
    case 7: case 9: return 7;
    case 8: case 10: return 8;
    case 11: case 14: case 15: return factor;
    default: return 1;
  }
}

uint32_t StateManager_Comparison(uint32_t func) { return func >= 1 && func <= 7 ? func : 8; }

uint32_t StateManager_StencilOp(uint32_t op) { return op >= 2 && op <= 8 ? op : 1; }

void StateManager_SetRenderState(uint32_t index, uint32_t value) {
  StateManagerValues& v = s_values;
  switch (index) {
    case 1:
      v.depthEnable = value != 0;
      // Without g_DataVersion2 the depth write switch follows the depth test, so a separate write
      // setting (state 4) must come after this one to last.
      if (!g_DataVersion2) v.depthWrite = v.depthEnable;
      s_dirty |= SM_DIRTY_DEPTH_STENCIL;
      break;
    case 2: v.fillMode = value; s_dirty |= SM_DIRTY_RASTERIZER; break;
    case 4: v.depthWrite = value != 0; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    // The switches masked with 0xFF look at the low byte alone: 0x100 leaves alpha testing off,
    // while the same value in state 1 turns depth testing on.
    case 5: v.alphaTestEnable = value & 0xFF; s_dirty |= SM_DIRTY_PIXEL_MATERIAL; break;
    case 6: v.srcBlend = value; s_dirty |= SM_DIRTY_BLEND; break;
    case 7: v.destBlend = value; s_dirty |= SM_DIRTY_BLEND; break;
    case 34: v.srcBlendAlpha = value; s_dirty |= SM_DIRTY_BLEND; break;
    case 35: v.destBlendAlpha = value; s_dirty |= SM_DIRTY_BLEND; break;
    case 8: v.cullMode = value; s_dirty |= SM_DIRTY_RASTERIZER; break;
    case 9: v.depthFunc = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 10: v.alphaRef = value; s_dirty |= SM_DIRTY_PIXEL_MATERIAL; break;
    case 12: v.blendEnable = value & 0xFF; s_dirty |= SM_DIRTY_BLEND; break;
    // The fog switch is stored in both material buffers, so both have to be rebuilt.
    case 13: v.fogEnable = value & 0xFF; s_dirty |= SM_DIRTY_PIXEL_MATERIAL | SM_DIRTY_VERTEX_MATERIAL; break;
    case 15: v.fogColour = value; s_dirty |= SM_DIRTY_PIXEL_MATERIAL; break;
    case 17: v.fogStart = value; s_dirty |= SM_DIRTY_VERTEX_MATERIAL; break;
    case 18: v.fogEnd = value; s_dirty |= SM_DIRTY_VERTEX_MATERIAL; break;
    case 21: v.lightingEnable = value & 0xFF; s_dirty |= SM_DIRTY_VERTEX_MATERIAL; break;
    case 24: v.colourWriteMask = value; s_dirty |= SM_DIRTY_BLEND; break;
    case 25: v.stencilEnable = value & 0xFF; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 26: v.stencilFail = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 27: v.stencilDepthFail = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 28: v.stencilPass = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 29: v.stencilFunc = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 30: v.stencilRef = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 31: v.stencilReadMask = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    case 32: v.stencilWriteMask = value; s_dirty |= SM_DIRTY_DEPTH_STENCIL; break;
    default: return;  // stored only by the cache
  }
  RefreshShadows();
}

// Stores a known state for stages below 8, but raises the flag just for a stage that has a
// texture. TextureD3D_SetStage raises it when an empty stage receives one, which is how a value
// stored earlier reaches the device.
void StateManager_SetSamplerState(uint32_t stage, uint32_t index, uint32_t value) {
  if (stage >= 8) return;
  StateManagerValues& v = s_values;
  switch (index) {
    case 0: v.magFilter[stage] = value; break;
    case 1: v.minFilter[stage] = value; break;
    case 2: v.addressU[stage] = value; break;
    case 3: v.addressV[stage] = value; break;
    case 4: v.mipFilter[stage] = value; break;
    case 5: v.minMip[stage] = value; break;
    case 6: v.maxMip[stage] = value; break;
    case 7: v.mipBias[stage] = value; break;
    case 8: v.maxAniso[stage] = value; break;
    default: return;
  }
  // A stage with nothing bound picks the change up when a texture is bound.
  if (TextureD3D_GetStage(stage)) s_dirty |= SM_DIRTY_SAMPLER0 << stage;
}

void StateManager_FillMatrixBuffer(float out[48]) {
  const float* block = GR_Matrix_GetBlock();
  std::memcpy(out, block + 16 * GR_MATRIX_WORLD, 16 * sizeof(float));
  std::memcpy(out + 16, block + 16 * GR_MATRIX_WORLD_VIEW, 16 * sizeof(float));
  // The product is formed here with world-view on the left, so a change to either factor calls for
  // SM_DIRTY_MATRICES before the next built-in draw.
  Matrix_Multiply(out + 32, block + 16 * GR_MATRIX_WORLD_VIEW, block + 16 * GR_MATRIX_PROJECTION);
}

void StateManager_FillVertexMaterial(uint8_t out[SM_VERTEX_MATERIAL_SIZE]) {
  int32_t lighting = s_values.lightingEnable != 0, fog = s_values.fogEnable != 0;
  float start = AsFloat(s_values.fogStart), range = AsFloat(s_values.fogEnd) - start;
  // Fog from 100 to 300 stores 1 / 200 = 0.005. An end at or before the start stores 1.0, which
  // avoids a division by zero.
  float rcp = range > 0.0f ? 1.0f / range : 1.0f;
  std::memcpy(out + 0, &lighting, 4);
  std::memcpy(out + 4, &fog, 4);
  std::memcpy(out + 8, &start, 4);
  std::memcpy(out + 12, &rcp, 4);
}

// Lays out 4 ambient floats, then 8 floats per light for type 0, then 8 per light for type 1. A
// light keeps its own index within its array and gaps are not closed; the 128 floats after the
// ambient colour hold eight lights in each array.
void StateManager_FillLightingBuffer(float out[132]) {
  std::memcpy(out, g_LightDevice.ambient, 4 * sizeof(float));
  static const float kUnused[8] = {0, 1, 0, 1, 0, 0, 0, 0};
  float* dir = out + 4;
  float* point = out + 4 + 8 * LIGHT_COUNT;
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    // Both entries are reset before the light is tested, because the array StateManager_Apply
    // passes in is not initialised and a skipped light would otherwise leave stray values there.
    std::memcpy(dir + 8 * i, kUnused, sizeof(kUnused));
    std::memcpy(point + 8 * i, kUnused, sizeof(kUnused));
    const LightDevice& l = g_LightDevice.lights[i];
    if (!l.enable || (l.type != 0 && l.type != 1)) continue;
    float* e = (l.type == 0 ? dir : point) + 8 * i;
    e[0] = l.position[0];
    e[1] = l.position[1];
    e[2] = l.position[2];
    e[3] = l.range;
    std::memcpy(e + 4, l.colour, 4 * sizeof(float));
  }
}

void StateManager_FillPixelMaterial(uint8_t out[SM_PIXEL_MATERIAL_SIZE]) {
  // The writes below fill 24 of the 32 bytes; clearing first keeps the last 8 at zero.
  std::memset(out, 0, SM_PIXEL_MATERIAL_SIZE);
  int32_t fog = s_values.fogEnable != 0, alphaTest = s_values.alphaTestEnable != 0;
  // The lowest byte comes first and the top byte is ignored: 0x00FF8000 gives 0.0, 0.502 and 1.0.
  float colour[3] = {static_cast<float>(s_values.fogColour & 0xFF) / 255.0f,
                     static_cast<float>((s_values.fogColour >> 8) & 0xFF) / 255.0f,
                     static_cast<float>((s_values.fogColour >> 16) & 0xFF) / 255.0f};
  float ref = static_cast<float>(s_values.alphaRef) / 255.0f;
  std::memcpy(out + 0, &fog, 4);
  std::memcpy(out + 4, colour, 12);
  std::memcpy(out + 16, &alphaTest, 4);
  std::memcpy(out + 20, &ref, 4);
}

void StateManager_Apply(bool builtIn) {
  if (s_dirty == 0 || !g_GPUDevice) return;
  if (builtIn) {
    if (s_dirty & SM_DIRTY_MATRICES) {
      float m[48];
      StateManager_FillMatrixBuffer(m);
      Upload(0, GPU_STAGE_VERTEX, 0, m);
    }
    if (s_dirty & SM_DIRTY_VERTEX_MATERIAL) {
      uint8_t b[SM_VERTEX_MATERIAL_SIZE];
      StateManager_FillVertexMaterial(b);
      Upload(1, GPU_STAGE_VERTEX, 1, b);
    }
    if (s_dirty & SM_DIRTY_LIGHTING) {
      float l[132];
      StateManager_FillLightingBuffer(l);
      Upload(2, GPU_STAGE_VERTEX, 2, l);
    }
    if (s_dirty & SM_DIRTY_PIXEL_MATERIAL) {
      uint8_t b[SM_PIXEL_MATERIAL_SIZE];
      StateManager_FillPixelMaterial(b);
      Upload(3, GPU_STAGE_PIXEL, 0, b);
    }
  }
  if (s_dirty & SM_DIRTY_BLEND) ApplyBlend();
  if (s_dirty & SM_DIRTY_DEPTH_STENCIL) ApplyDepthStencil();
  if (s_dirty & SM_DIRTY_RASTERIZER) ApplyRasterizer();
  for (uint32_t stage = 0; stage < 8; ++stage) {
    uint32_t flag = SM_DIRTY_SAMPLER0 << stage;
    if (!(s_dirty & flag)) continue;
    ApplySampler(stage);
    s_dirty &= ~flag;
  }
  // A draw without the built-in shaders keeps the matrix, lighting and material flags, since their
  // uploads were skipped: 0x3002 becomes 0x3000, and the next built-in draw uploads both
  // materials. After a built-in draw nothing is left dirty, the sampler flags having been cleared
  // in the loop.
  s_dirty &= builtIn ? 0xFF0u : 0x7001u;
}

void StateManager_SetDefaults() {
  // Marks every group but the matrices. Fields not listed below keep their present values.
  s_dirty = ~SM_DIRTY_MATRICES;
  s_values.lightingEnable = 1;
  s_values.blendEnable = 0;
  s_values.depthEnable = 1;
  s_values.fillMode = 3;
  s_values.srcBlend = 2;
  s_values.destBlend = 1;
  s_values.srcBlendAlpha = 2;
  s_values.destBlendAlpha = 1;
  s_values.cullMode = 0;
  RefreshShadows();
}

void StateManager_Save() { s_saved = s_values; }

void StateManager_Restore() {
  s_values = s_saved;
  // Covers blend, depth-stencil, rasterizer, samplers and both materials. The matrix and lighting
  // bits are left out because those buffers are not filled from the restored block.
  s_dirty |= 0x3FFEu;
  RefreshShadows();
}

// Zeroes the handles even without a device, so that Upload makes new buffers. The flags are not
// touched: a clean group has to be marked dirty before its buffer is made and bound again.
void StateManager_Release() {
  for (GPUHandle& b : s_buffers) {
    if (b && g_GPUDevice) g_GPUDevice->Release(b);
    b = 0;
  }
}

// Neither state setter raises the matrix or lighting flag, so code that changes the matrix block
// or g_LightDevice has to raise it here for the next built-in draw to upload the change.
void StateManager_MarkDirty(uint32_t flags) { s_dirty |= flags; }
uint32_t StateManager_GetDirty() { return s_dirty; }
const StateManagerValues& StateManager_GetValues() { return s_values; }
bool StateManager_LightingEnabled() { return s_lighting; }
bool StateManager_DepthEnabled() { return s_depthEnable; }
bool StateManager_FogEnabled() { return s_fogEnable; }
uint32_t StateManager_CullMode() { return s_cull; }
