// The device-state layer: turns the numbered render and sampler states into
// the device's blend, depth-stencil, rasterizer and sampler states and into
// the constant buffers the built-in shaders read (matrices, fog and
// lighting switches, lights, alpha test and fog colour). It keeps its own
// copy of every value it was given and dirty flags per group;
// StateManager_Apply, called just before each draw, rebuilds and binds only
// what is dirty. Main thread only.
#pragma once

#include <cstdint>

// Dirty flags.
inline constexpr uint32_t SM_DIRTY_MATRICES = 0x1;
inline constexpr uint32_t SM_DIRTY_BLEND = 0x2;
inline constexpr uint32_t SM_DIRTY_DEPTH_STENCIL = 0x4;
inline constexpr uint32_t SM_DIRTY_RASTERIZER = 0x8;
inline constexpr uint32_t SM_DIRTY_SAMPLER0 = 0x10;  // << stage
inline constexpr uint32_t SM_DIRTY_PIXEL_MATERIAL = 0x1000;
inline constexpr uint32_t SM_DIRTY_VERTEX_MATERIAL = 0x2000;
inline constexpr uint32_t SM_DIRTY_LIGHTING = 0x4000;

// Sizes of the fixed constant buffers in bytes.
inline constexpr uint32_t SM_MATRIX_BUFFER_SIZE = 192;
inline constexpr uint32_t SM_VERTEX_MATERIAL_SIZE = 16;
inline constexpr uint32_t SM_LIGHTING_BUFFER_SIZE = 528;
inline constexpr uint32_t SM_PIXEL_MATERIAL_SIZE = 32;

// The device-state values; saved and restored as one block.
struct StateManagerValues {
  uint32_t srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
  uint32_t colourWriteMask;
  uint32_t blendEnable;
  uint32_t depthEnable, depthFunc, depthWrite;
  uint32_t lightingEnable;
  uint32_t cullMode, fillMode;
  uint32_t magFilter[8], minFilter[8], mipFilter[8], addressU[8], addressV[8];
  uint32_t minMip[8], maxMip[8], mipBias[8], maxAniso[8];  // floats as bits, except maxAniso
  uint32_t alphaTestEnable, alphaRef, fogEnable, fogColour, fogStart, fogEnd;
  uint32_t stencilEnable, stencilRef, stencilReadMask, stencilWriteMask, stencilFunc;
  uint32_t stencilFail, stencilDepthFail, stencilPass;
};

void StateManager_SetRenderState(uint32_t index, uint32_t value);
void StateManager_SetSamplerState(uint32_t stage, uint32_t index, uint32_t value);
// Rebuilds and binds what is dirty; builtIn: the draw uses a built-in
// shader pair, so the fixed constant buffers are uploaded too.
void StateManager_Apply(bool builtIn);
void StateManager_SetDefaults();
void StateManager_Save();
void StateManager_Restore();
// Releases the constant buffers (device shutdown, loss and re-creation).
void StateManager_Release();

void StateManager_MarkDirty(uint32_t flags);
uint32_t StateManager_GetDirty();
const StateManagerValues& StateManager_GetValues();
// The shadow copies other modules read.
bool StateManager_LightingEnabled();
bool StateManager_DepthEnabled();
bool StateManager_FogEnabled();
uint32_t StateManager_CullMode();

// Translations to the device's numbering.
uint32_t StateManager_ColourFactor(uint32_t factor);
uint32_t StateManager_AlphaFactor(uint32_t factor);
uint32_t StateManager_Comparison(uint32_t func);
uint32_t StateManager_StencilOp(uint32_t op);

// The fixed constant buffers as they would be uploaded now.
void StateManager_FillMatrixBuffer(float out[48]);
void StateManager_FillVertexMaterial(uint8_t out[SM_VERTEX_MATERIAL_SIZE]);
void StateManager_FillLightingBuffer(float out[132]);
void StateManager_FillPixelMaterial(uint8_t out[SM_PIXEL_MATERIAL_SIZE]);
