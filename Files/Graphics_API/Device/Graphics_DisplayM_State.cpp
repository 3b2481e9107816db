/*
 * Collects render and sampler state changes and passes on just those that differ from what was
 * last sent. The setters write the wanted value and mark it; GR_State_ApplyDirty sends the marked
 * ones to the StateManager and records them as applied. Pushing saves the wanted values and
 * popping sets them again, so a pop also takes effect only at the next apply. GR_State_Init must
 * come first, since it loads the defaults that the comparisons rely on.
 */
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"

#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/StateManagerM.h"

namespace {
// States are stored as 32-bit words, so a float keeps its bit pattern: 1.0f is stored as
// 0x3F800000.
constexpr uint32_t FloatBits(float f) {
  return __builtin_bit_cast(uint32_t, f);
}
}  // namespace

// The position in the table is the state number, so entries cannot be moved without changing what
// the setters address. A null name marks a state that has none here.
const GRStateInfo g_RenderStateTable[GR_RENDER_STATE_COUNT] = {
    {nullptr, 0},                        // 0: no meaning
    {"ztestenable", 0},                  // 1
    {nullptr, 3},                        // 2 fill mode
    {nullptr, 2},                        // 3
    {"zwriteenable", 1},                 // 4
    {"alphatestenable", 0},              // 5
    {"srcblend", 5},                     // 6
    {"destblend", 6},                    // 7
    {"cullmode", 0},                     // 8
    {"zfunc", 4},                        // 9
    {"alphatestref", 0},                 // 10
    {"alphatestfunc", 5},                // 11
    {"blendenable", 1},                  // 12
    {"fogenable", 0},                    // 13
    {nullptr, 0},                        // 14
    {"fogcolor", 0},                     // 15
    {nullptr, 1},                        // 16
    {"fogstart", FloatBits(0.0f)},       // 17
    {"fogend", FloatBits(1.0f)},         // 18
    {nullptr, 0},                        // 19
    {nullptr, 0},                        // 20
    {nullptr, 0},                        // 21 lighting
    {nullptr, 0},                        // 22
    {nullptr, 3},                        // 23
    {"colorwriteenable", 15},            // 24
    {nullptr, 0},                        // 25 stencil enable
    {nullptr, 1},                        // 26 stencil fail
    {nullptr, 1},                        // 27 stencil depth fail
    {nullptr, 1},                        // 28 stencil pass
    {nullptr, 8},                        // 29 stencil function
    {nullptr, 0},                        // 30 stencil reference
    {nullptr, 0xFFFFFFFFu},              // 31 stencil read mask
    {nullptr, 0xFFFFFFFFu},              // 32 stencil write mask
    {"sepalphaenable", 0},               // 33
    {"srcblendalpha", 5},                // 34
    {"destblendalpha", 6},               // 35
};

// One stage's defaults; GR_State_Init repeats them for each stage.
const GRStateInfo g_SamplerStateTable[GR_SAMPLER_STATE_COUNT] = {
    {"magfilter", 1}, {"minfilter", 1},  {"addressu", 1},           {"addressv", 1},
    {"mipfilter", 1}, {"mipmip", FloatBits(0.0f)}, {"maxmip", FloatBits(16.0f)}, {"mipbias", FloatBits(0.0f)},
    {"maxaniso", 16}, {"mipenable", 2},
};

namespace {
// Sampler states lie in one flat array, stage after stage, at stage * GR_SAMPLER_STATE_COUNT +
// index. The dirty bits have two 64-bit words, so the total must not exceed 128.
constexpr int kSamplerWords = GR_SAMPLER_STAGES * GR_SAMPLER_STATE_COUNT;

struct StateSlot {
  uint32_t render[GR_RENDER_STATE_COUNT];
  uint32_t sampler[kSamplerWords];
};

// current is what callers asked for and applied is what was last sent. The setters keep a dirty
// bit in step with whether the two differ; GR_State_Init and GR_State_ApplyAll set the bits
// regardless. depth is the slot the next push fills.
struct RenderStateManager {
  uint64_t renderDirty = 0;
  uint64_t samplerDirty[2] = {};
  uint32_t applied[GR_RENDER_STATE_COUNT] = {};
  uint32_t appliedSampler[kSamplerWords] = {};
  uint32_t current[GR_RENDER_STATE_COUNT] = {};
  uint32_t currentSampler[kSamplerWords] = {};
  uint64_t anyDirty = 0;
  StateSlot stack[GR_STATE_STACK_DEPTH] = {};
  int32_t depth = 0;
};

RenderStateManager s_state;

void RecomputeAnyDirty() {
  bool samplers = (s_state.samplerDirty[0] | s_state.samplerDirty[1]) != 0;
  // Good only as a zero test: bit 0 also stands for changed samplers, so the bits do not map to
  // render states.
  s_state.anyDirty = s_state.renderDirty | (samplers ? 1u : 0u);
}

bool SamplerBit(int k) { return (s_state.samplerDirty[k / 64] >> (k % 64)) & 1; }
}  // namespace

void GR_State_Init() {
  // Wanted and applied start out equal, so the dirty bits are set by hand to make the first apply
  // send the defaults. The shift needs fewer than 64 render states.
  s_state.renderDirty = (uint64_t{1} << GR_RENDER_STATE_COUNT) - 1;
  s_state.samplerDirty[0] = ~uint64_t{0};
  s_state.samplerDirty[1] = ~uint64_t{0};
  // Starts at 1 because state 0 has no meaning; it keeps its zero.
  for (int i = 1; i < GR_RENDER_STATE_COUNT; ++i) s_state.applied[i] = g_RenderStateTable[i].defaultValue;
  for (int k = 0; k < kSamplerWords; ++k) {
    s_state.appliedSampler[k] = g_SamplerStateTable[k % GR_SAMPLER_STATE_COUNT].defaultValue;
  }
  std::memcpy(s_state.current, s_state.applied, sizeof(s_state.current));
  std::memcpy(s_state.currentSampler, s_state.appliedSampler, sizeof(s_state.currentSampler));
  s_state.anyDirty = 1;
}

// Gives the wanted value, which may not have been sent yet. An index out of range gives 0, which
// can also be a real value.
uint32_t GR_State_GetRenderState(uint32_t index) {
  return index < GR_RENDER_STATE_COUNT ? s_state.current[index] : 0;
}

uint32_t GR_State_GetAppliedRenderState(uint32_t index) {
  return index < GR_RENDER_STATE_COUNT ? s_state.applied[index] : 0;
}

uint32_t GR_State_GetSamplerState(uint32_t stage, uint32_t index) {
  if (stage >= GR_SAMPLER_STAGES || index >= GR_SAMPLER_STATE_COUNT) return 0;
  return s_state.currentSampler[stage * GR_SAMPLER_STATE_COUNT + index];
}

uint32_t GR_State_GetAppliedSamplerState(uint32_t stage, uint32_t index) {
  if (stage >= GR_SAMPLER_STAGES || index >= GR_SAMPLER_STATE_COUNT) return 0;
  return s_state.appliedSampler[stage * GR_SAMPLER_STATE_COUNT + index];
}

void GR_State_SetRenderState(uint32_t index, uint32_t value) {
  if (index >= GR_RENDER_STATE_COUNT || value == s_state.current[index]) return;
  // Going back to the applied value clears the bit. With 1 applied, setting 0 marks the state and
  // setting 1 again unmarks it, so a change undone before the next apply sends nothing.
  if (value == s_state.applied[index]) {
    s_state.renderDirty &= ~(uint64_t{1} << index);
  } else {
    s_state.renderDirty |= uint64_t{1} << index;
  }
  s_state.current[index] = value;
  RecomputeAnyDirty();
}

void GR_State_SetRenderStateFloat(uint32_t index, float value) { GR_State_SetRenderState(index, FloatBits(value)); }

void GR_State_SetSamplerState(uint32_t stage, uint32_t index, uint32_t value) {
  if (stage >= GR_SAMPLER_STAGES || index >= GR_SAMPLER_STATE_COUNT) return;
  // With ten states a stage, stage 7 and index 3 give 73, which is bit 9 of the second word.
  int k = static_cast<int>(stage * GR_SAMPLER_STATE_COUNT + index);
  if (value == s_state.currentSampler[k]) return;
  uint64_t bit = uint64_t{1} << (k % 64);
  if (value == s_state.appliedSampler[k]) {
    s_state.samplerDirty[k / 64] &= ~bit;
  } else {
    s_state.samplerDirty[k / 64] |= bit;
  }
  s_state.currentSampler[k] = value;
  RecomputeAnyDirty();
}

uint64_t GR_State_AnyDirty() { return s_state.anyDirty; }

bool GR_State_IsRenderDirty(uint32_t index) {
  return index < GR_RENDER_STATE_COUNT && ((s_state.renderDirty >> index) & 1);
}

bool GR_State_IsSamplerDirty(uint32_t stage, uint32_t index) {
  if (stage >= GR_SAMPLER_STAGES || index >= GR_SAMPLER_STATE_COUNT) return false;
  return SamplerBit(static_cast<int>(stage * GR_SAMPLER_STATE_COUNT + index));
}

// Call before drawing, or the wanted changes do not reach the StateManager. Each value is recorded
// as applied once it has been sent, so later setters compare with the right one.
void GR_State_ApplyDirty() {
  if (s_state.renderDirty != 0) {
    for (uint32_t i = 0; i < GR_RENDER_STATE_COUNT; ++i) {
      if (!((s_state.renderDirty >> i) & 1)) continue;
      StateManager_SetRenderState(i, s_state.current[i]);
      s_state.applied[i] = s_state.current[i];
    }
    s_state.renderDirty = 0;
  }
  if ((s_state.samplerDirty[0] | s_state.samplerDirty[1]) != 0) {
    for (int k = 0; k < kSamplerWords; ++k) {
      if (!SamplerBit(k)) continue;
      StateManager_SetSamplerState(k / GR_SAMPLER_STATE_COUNT, k % GR_SAMPLER_STATE_COUNT, s_state.currentSampler[k]);
      s_state.appliedSampler[k] = s_state.currentSampler[k];
    }
    s_state.samplerDirty[0] = 0;
    s_state.samplerDirty[1] = 0;
  }
  s_state.anyDirty = 0;
}

// Sends values that match the applied ones too, by marking the whole set first.
void GR_State_ApplyAll() {
  s_state.renderDirty = (uint64_t{1} << GR_RENDER_STATE_COUNT) - 1;
  s_state.samplerDirty[0] = ~uint64_t{0};
  s_state.samplerDirty[1] = ~uint64_t{0};
  GR_State_ApplyDirty();
}

// Saves the wanted values, including those not yet applied, and leaves them in force.
void GR_State_PushState() {
  StateSlot& slot = s_state.stack[s_state.depth];
  std::memcpy(slot.render, s_state.current, sizeof(slot.render));
  std::memcpy(slot.sampler, s_state.currentSampler, sizeof(slot.sampler));
  // The depth stops at the last slot, which keeps the index inside the stack. A push made there
  // writes that slot and reports the lack of space.
  if (s_state.depth < GR_STATE_STACK_DEPTH - 1) {
    ++s_state.depth;
  } else {
    g_DebugConsole->Write("GPU state stack has run out of space\n");
  }
}

void GR_State_PopState() {
  if (s_state.depth > 0) {
    --s_state.depth;
  } else {
    g_DebugConsole->Write("Attempting to drop below bottom of GPU state stack\n");
  }
  // Goes through the setters, so states that already have the saved value stay unmarked and the
  // next apply sends only real differences.
  const StateSlot& slot = s_state.stack[s_state.depth];
  for (uint32_t i = 0; i < GR_RENDER_STATE_COUNT; ++i) GR_State_SetRenderState(i, slot.render[i]);
  for (uint32_t s = 0; s < GR_SAMPLER_STAGES; ++s) {
    for (uint32_t j = 0; j < GR_SAMPLER_STATE_COUNT; ++j) {
      GR_State_SetSamplerState(s, j, slot.sampler[s * GR_SAMPLER_STATE_COUNT + j]);
    }
  }
}

int32_t GR_State_GetStackDepth() { return s_state.depth; }

// Forgets the saved levels without restoring them; the wanted values stay as they are.
void GR_State_ResetStack() { s_state.depth = 0; }

int32_t GR_State_DebugWrite(IBuffer* buffer) {
  for (int i = 1; i < GR_RENDER_STATE_COUNT; ++i) {
    // The 64-bit value keeps a mask such as 0xFFFFFFFF positive on its way into the unsigned
    // write. State 0 is left out, so the returned count of words is one less than the table's
    // size.
    RValue word = RValue_MakeInt64(s_state.current[i]);
    buffer->Write(BUFFER_U32, &word);
  }
  return GR_RENDER_STATE_COUNT - 1;
}

// Stage 0 answers for them all, which holds as long as the filters are changed through
// GR_SetTextureInterpolation; a single stage set on its own is not seen.
bool GR_GetTextureInterpolation() { return GR_State_GetSamplerState(0, GR_SS_MAGFILTER) == 1; }

void GR_SetTextureInterpolation(bool linear) {
  uint32_t v = linear ? 1 : 0;
  for (uint32_t s = 0; s < GR_SAMPLER_STAGES; ++s) {
    GR_State_SetSamplerState(s, GR_SS_MAGFILTER, v);
    GR_State_SetSamplerState(s, GR_SS_MINFILTER, v);
  }
}

void GR_SetBlendModePreset(int32_t mode) {
  // These two are also the table's defaults, so mode 0 or an unknown mode brings back the starting
  // blend.
  uint32_t src = 5, dst = 6;
  switch (mode) {
    case 1: src = 5; dst = 2; break;
    case 2: src = 5; dst = 4; break;
    case 3: src = 1; dst = 4; break;
    default: break;
  }
  GR_State_SetRenderState(GR_RS_SRCBLEND, src);
  // Alpha gets the same factors as colour, so a preset also replaces separate alpha factors set
  // earlier.
  GR_State_SetRenderState(GR_RS_SRCBLENDALPHA, src);
  GR_State_SetRenderState(GR_RS_DESTBLEND, dst);
  GR_State_SetRenderState(GR_RS_DESTBLENDALPHA, dst);
}

// Only the low byte counts: 257 is stored as 1, and 256 as 0.
void GR_SetLightingEnable(uint32_t flag) { GR_State_SetRenderState(GR_RS_LIGHTING, flag & 255); }
