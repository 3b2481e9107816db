// The render-state cache: the 36 numbered render states and 8 x 10 sampler
// states the runner describes its pipeline with, the value each should have
// now (current) and the value the device-state layer last received
// (applied), a dirty bit per state and one any-dirty word the vertex batch
// tests on every request. Dirty states reach the device-state layer only
// between two batches (GR_State_ApplyDirty, called by the batch flush), so a
// change affects exactly the vertices requested after it. Also the GPU state
// stack and the helpers that set groups of states. Main thread only.
#pragma once

#include <cstdint>

class IBuffer;

inline constexpr int GR_RENDER_STATE_COUNT = 36;
inline constexpr int GR_SAMPLER_STAGES = 8;
inline constexpr int GR_SAMPLER_STATE_COUNT = 10;
inline constexpr int GR_STATE_STACK_DEPTH = 32;

// Render states by number.
enum GRRenderState : uint32_t {
  GR_RS_ZTESTENABLE = 1,
  GR_RS_FILLMODE = 2,
  GR_RS_ZWRITEENABLE = 4,
  GR_RS_ALPHATESTENABLE = 5,
  GR_RS_SRCBLEND = 6,
  GR_RS_DESTBLEND = 7,
  GR_RS_CULLMODE = 8,
  GR_RS_ZFUNC = 9,
  GR_RS_ALPHAREF = 10,
  GR_RS_ALPHAFUNC = 11,
  GR_RS_BLENDENABLE = 12,
  GR_RS_FOGENABLE = 13,
  GR_RS_FOGCOLOR = 15,
  GR_RS_FOGSTART = 17,
  GR_RS_FOGEND = 18,
  GR_RS_LIGHTING = 21,
  GR_RS_COLORWRITEENABLE = 24,
  GR_RS_STENCILENABLE = 25,
  GR_RS_STENCILFAIL = 26,
  GR_RS_STENCILZFAIL = 27,
  GR_RS_STENCILPASS = 28,
  GR_RS_STENCILFUNC = 29,
  GR_RS_STENCILREF = 30,
  GR_RS_STENCILMASK = 31,
  GR_RS_STENCILWRITEMASK = 32,
  GR_RS_SEPARATEALPHABLENDENABLE = 33,
  GR_RS_SRCBLENDALPHA = 34,
  GR_RS_DESTBLENDALPHA = 35,
};

// Sampler states by number, per stage.
enum GRSamplerState : uint32_t {
  GR_SS_MAGFILTER = 0,
  GR_SS_MINFILTER = 1,
  GR_SS_ADDRESSU = 2,
  GR_SS_ADDRESSV = 3,
  GR_SS_MIPFILTER = 4,
  GR_SS_MINMIP = 5,
  GR_SS_MAXMIP = 6,
  GR_SS_MIPBIAS = 7,
  GR_SS_MAXANISO = 8,
  GR_SS_MIPENABLE = 9,
};

// One row of the render-state table: the name gpu_get_state and
// gpu_set_state use (null when the state has none) and the default word.
struct GRStateInfo {
  const char* key;
  uint32_t defaultValue;
};
extern const GRStateInfo g_RenderStateTable[GR_RENDER_STATE_COUNT];
extern const GRStateInfo g_SamplerStateTable[GR_SAMPLER_STATE_COUNT];

// Every state dirty; applied and current := the defaults (render state 0
// keeps what it holds).
void GR_State_Init();
uint32_t GR_State_GetRenderState(uint32_t index);
uint32_t GR_State_GetSamplerState(uint32_t stage, uint32_t index);
uint32_t GR_State_GetAppliedSamplerState(uint32_t stage, uint32_t index);
uint32_t GR_State_GetAppliedRenderState(uint32_t index);
void GR_State_SetRenderState(uint32_t index, uint32_t value);
void GR_State_SetSamplerState(uint32_t stage, uint32_t index, uint32_t value);
// Float-valued states as their bit patterns.
void GR_State_SetRenderStateFloat(uint32_t index, float value);
// Nonzero while some state differs from what the device-state layer holds.
uint64_t GR_State_AnyDirty();
bool GR_State_IsRenderDirty(uint32_t index);
bool GR_State_IsSamplerDirty(uint32_t stage, uint32_t index);
// Hands every dirty state to the device-state layer, in ascending order.
void GR_State_ApplyDirty();
// Marks everything dirty and applies it.
void GR_State_ApplyAll();
void GR_State_PushState();
void GR_State_PopState();
int32_t GR_State_GetStackDepth();
// Forgets every level pushed (a new device, a new run).
void GR_State_ResetStack();
// Appends the current render states 1..35 to the debugger's dump; 35.
int32_t GR_State_DebugWrite(IBuffer* buffer);

bool GR_GetTextureInterpolation();
void GR_SetTextureInterpolation(bool linear);
void GR_SetBlendModePreset(int32_t mode);
void GR_SetLightingEnable(uint32_t flag);
