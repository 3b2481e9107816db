// The render-state cache, the GPU state stack and the device-state layer
// that turns the numbered states into device states and constant buffers.
#include <cstring>

#include "Common/RunnerState.h"
#include "GraphicsTest.h"
#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Graphics/Graphics_Light.h"

namespace {
using StateTest = GraphicsTest;

// The cache stores every state as a 32-bit word, and float states as the bits of the float.
// Converting the number instead of the bits would turn 1.0 into 1065353216.
float AsFloat(uint32_t bits) { return __builtin_bit_cast(float, bits); }

TEST_F(StateTest, StartsAtTheTableDefaultsWithEverythingSent) {
  GR_State_Init();
  EXPECT_NE(GR_State_AnyDirty(), 0u);
  // Starts at 1, the first state compared with the table here; the debugger dump also begins
  // there.
  for (uint32_t i = 1; i < GR_RENDER_STATE_COUNT; ++i) {
    EXPECT_EQ(GR_State_GetRenderState(i), g_RenderStateTable[i].defaultValue) << i;
    EXPECT_TRUE(GR_State_IsRenderDirty(i)) << i;
  }
  EXPECT_EQ(AsFloat(GR_State_GetRenderState(GR_RS_FOGEND)), 1.0f);
  EXPECT_EQ(AsFloat(GR_State_GetSamplerState(7, GR_SS_MAXMIP)), 16.0f);
  EXPECT_EQ(GR_State_GetSamplerState(3, GR_SS_MIPENABLE), 2u);
  // Applying moves the values on to the device-state layer, where the two defaults below are read
  // back. No draw is needed for that.
  GR_State_ApplyDirty();
  EXPECT_EQ(GR_State_AnyDirty(), 0u);
  EXPECT_EQ(StateManager_GetValues().srcBlend, 5u);
  EXPECT_EQ(StateManager_GetValues().maxAniso[7], 16u);
  // Out-of-range reads answer 0.
  EXPECT_EQ(GR_State_GetRenderState(36), 0u);
  EXPECT_EQ(GR_State_GetSamplerState(8, 0), 0u);
  EXPECT_EQ(GR_State_GetSamplerState(0, 10), 0u);
}

TEST_F(StateTest, AStateSetBackToItsAppliedValueIsCleanAgain) {
  GR_State_ApplyAll();
  // Dirty means different from the value last applied, not written since then. After ApplyAll the
  // two agree, so going from 0 to 2 sets the mark and going back to 0 removes it, which saves the
  // device call.
  GR_State_SetRenderState(GR_RS_CULLMODE, 2);
  EXPECT_TRUE(GR_State_IsRenderDirty(GR_RS_CULLMODE));
  EXPECT_NE(GR_State_AnyDirty(), 0u);
  GR_State_SetRenderState(GR_RS_CULLMODE, 0);
  EXPECT_FALSE(GR_State_IsRenderDirty(GR_RS_CULLMODE));
  EXPECT_EQ(GR_State_AnyDirty(), 0u);
  device().ClearLog();
  GR_State_ApplyDirty();
  EXPECT_TRUE(device().calls.empty());
}

TEST_F(StateTest, ASamplerSetBackClearsOnlyItsOwnBit) {
  GR_State_ApplyAll();
  // Stage 3 goes from its default 16 to 4 and back, while stage 6 stays changed. Clearing must
  // therefore touch one bit and leave the overall dirty mark standing for the other.
  GR_State_SetSamplerState(3, GR_SS_MAXANISO, 4);
  GR_State_SetSamplerState(6, GR_SS_ADDRESSV, 0);
  GR_State_SetSamplerState(3, GR_SS_MAXANISO, 16);
  EXPECT_FALSE(GR_State_IsSamplerDirty(3, GR_SS_MAXANISO));
  EXPECT_TRUE(GR_State_IsSamplerDirty(6, GR_SS_ADDRESSV));
  EXPECT_NE(GR_State_AnyDirty(), 0u);
  GR_State_SetSamplerState(8, 0, 0);   // ignored
  GR_State_SetSamplerState(0, 10, 0);  // ignored
  GR_State_ApplyDirty();
  EXPECT_EQ(StateManager_GetValues().addressV[6], 0u);
  EXPECT_EQ(GR_State_AnyDirty(), 0u);
}

TEST_F(StateTest, InterpolationOffAndOnWithoutADrawLeavesTheFiltersClean) {
  // The setting is turned on and applied first, so that turning it off and on again ends at the
  // applied values.
  GR_SetTextureInterpolation(true);
  GR_State_ApplyAll();
  GR_SetTextureInterpolation(false);
  EXPECT_FALSE(GR_GetTextureInterpolation());
  GR_SetTextureInterpolation(true);
  EXPECT_TRUE(GR_GetTextureInterpolation());
  EXPECT_EQ(GR_State_AnyDirty(), 0u);
}

TEST_F(StateTest, StoredOnlyStatesReadBackButChangeNothingOnTheDevice) {
  GR_State_ApplyAll();
  StateManagerValues before = StateManager_GetValues();
  // Compared with its earlier value later and not with zero, because no draw has yet built the
  // device states.
  uint32_t dirty = StateManager_GetDirty();
  GR_State_SetRenderState(GR_RS_ALPHAFUNC, 2);
  GR_State_SetRenderState(GR_RS_SEPARATEALPHABLENDENABLE, 1);
  GR_State_ApplyDirty();
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_ALPHAFUNC), 2u);
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_SEPARATEALPHABLENDENABLE), 1u);
  EXPECT_EQ(std::memcmp(&before, &StateManager_GetValues(), sizeof(before)), 0);
  EXPECT_EQ(StateManager_GetDirty(), dirty);
}

TEST_F(StateTest, ThirtyOnePushesAndPopsRestoreEveryLevel) {
  GR_State_ApplyAll();
  // Every level stores its own number before the push, so slot n of the stack holds n. The sampler
  // stage rotates: level 9 writes 9 to stage 1, which levels 17 and 25 overwrite until the pops
  // bring it back.
  for (uint32_t level = 0; level < 31; ++level) {
    GR_State_SetRenderState(GR_RS_FOGCOLOR, level);
    GR_State_SetSamplerState(level % 8, GR_SS_MAXANISO, level);
    GR_State_PushState();
  }
  EXPECT_EQ(GR_State_GetStackDepth(), 31);
  EXPECT_EQ(m_console.text, "");
  // This value was never pushed, so the first pop must replace it with 30.
  GR_State_SetRenderState(GR_RS_FOGCOLOR, 999);
  for (int level = 30; level >= 0; --level) {
    GR_State_PopState();
    EXPECT_EQ(GR_State_GetRenderState(GR_RS_FOGCOLOR), uint32_t(level)) << level;
    EXPECT_EQ(GR_State_GetSamplerState(uint32_t(level) % 8, GR_SS_MAXANISO), uint32_t(level)) << level;
  }
  EXPECT_EQ(GR_State_GetStackDepth(), 0);
  EXPECT_EQ(m_console.text, "");
}

TEST_F(StateTest, TheThirtySecondPushAndAPopAtTheBottomOnlyReport) {
  // The stack holds 31 levels. One more push reports and stores nothing, and the depth stays, so
  // the 31 pops that follow still match.
  for (int i = 0; i < 31; ++i) GR_State_PushState();
  GR_State_SetRenderState(GR_RS_FOGCOLOR, 77);
  GR_State_PushState();
  EXPECT_EQ(m_console.text, "GPU state stack has run out of space\n");
  EXPECT_EQ(GR_State_GetStackDepth(), 31);
  for (int i = 0; i < 31; ++i) GR_State_PopState();
  m_console.text.clear();

  // The bottom slot holds the first push's copy; a pop at depth 0 puts it back.
  GR_State_SetRenderState(GR_RS_FOGCOLOR, 5);
  GR_State_PopState();
  EXPECT_EQ(m_console.text, "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(GR_State_GetStackDepth(), 0);
  // The first push was made with the fog colour at its default of 0; the 77 and the 5 were set
  // later and are gone.
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_FOGCOLOR), 0u);
}

TEST_F(StateTest, APopMarksOnlyTheStatesThatReallyDiffer) {
  GR_State_ApplyAll();
  GR_State_PushState();
  GR_State_SetRenderState(GR_RS_ZTESTENABLE, 1);
  // Applies the changed value, so that the pop back to 0 differs from what the device layer has.
  // Without this step the pop would return to the applied value and leave nothing dirty.
  GR_State_ApplyDirty();
  GR_State_PopState();
  EXPECT_TRUE(GR_State_IsRenderDirty(GR_RS_ZTESTENABLE));
  for (uint32_t i = 0; i < GR_RENDER_STATE_COUNT; ++i) {
    if (i != GR_RS_ZTESTENABLE) {
      EXPECT_FALSE(GR_State_IsRenderDirty(i)) << i;
    }
  }
}

TEST_F(StateTest, BlendPresetsSetColourAndAlphaFactorsTogether) {
  // Mode 9 is no preset and gives the same factors as mode 0.
  const struct {
    int32_t mode;
    uint32_t src, dst;
  } cases[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {9, 5, 6}};
  for (const auto& c : cases) {
    GR_SetBlendModePreset(c.mode);
    EXPECT_EQ(GR_State_GetRenderState(GR_RS_SRCBLEND), c.src) << c.mode;
    EXPECT_EQ(GR_State_GetRenderState(GR_RS_SRCBLENDALPHA), c.src) << c.mode;
    EXPECT_EQ(GR_State_GetRenderState(GR_RS_DESTBLEND), c.dst) << c.mode;
    EXPECT_EQ(GR_State_GetRenderState(GR_RS_DESTBLENDALPHA), c.dst) << c.mode;
  }
  // Only the low eight bits are kept, so bit 8 of 0x1FF is lost.
  GR_SetLightingEnable(0x1FF);
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_LIGHTING), 0xFFu);
}

TEST_F(StateTest, FactorsComparisonsAndStencilOperationsTranslate) {
  // Each row is the state's value, then the colour and the alpha factor it becomes. An alpha
  // factor cannot be a colour, so 3, 4, 9 and 10 change to their alpha counterparts 5, 6, 7 and 8.
  // Numbers that name no factor, such as 0, 12 and 16, become 1, which is zero.
  const struct {
    uint32_t in, colour, alpha;
  } factors[] = {{0, 1, 1},   {1, 1, 1},   {2, 2, 2},   {3, 3, 5},   {4, 4, 6},  {5, 5, 5},
                 {6, 6, 6},   {7, 7, 7},   {8, 8, 8},   {9, 9, 7},   {10, 10, 8}, {11, 11, 11},
                 {12, 1, 1},  {13, 1, 1},  {14, 14, 14}, {15, 15, 15}, {16, 1, 1}};
  for (const auto& f : factors) {
    EXPECT_EQ(StateManager_ColourFactor(f.in), f.colour) << f.in;
    EXPECT_EQ(StateManager_AlphaFactor(f.in), f.alpha) << f.in;
  }
  // Comparisons outside 1 to 7 become 8, and stencil operations outside 1 to 8 become 1, so an odd
  // value from game code still yields a usable device state.
  EXPECT_EQ(StateManager_Comparison(0), 8u);
  EXPECT_EQ(StateManager_Comparison(7), 7u);
  EXPECT_EQ(StateManager_Comparison(9), 8u);
  EXPECT_EQ(StateManager_StencilOp(1), 1u);
  EXPECT_EQ(StateManager_StencilOp(8), 8u);
  EXPECT_EQ(StateManager_StencilOp(9), 1u);
}

TEST_F(StateTest, DeviceStatesAreBuiltFromTheCurrentValuesAtTheNextDraw) {
  TextureD3D* texture = TextureD3D_CreateWhite();
  GR_State_SetRenderState(GR_RS_SRCBLEND, 12);       // not a factor: zero
  GR_State_SetRenderState(GR_RS_SRCBLENDALPHA, 3);   // source colour: source alpha
  // The write mask has four bits, so 0x35 arrives as 5. The stencil mask below has eight, so
  // 0x1234 arrives as 0x34.
  GR_State_SetRenderState(GR_RS_COLORWRITEENABLE, 0x35);
  GR_State_SetRenderState(GR_RS_CULLMODE, 2);
  GR_State_SetRenderState(GR_RS_FILLMODE, 2);
  GR_State_SetRenderState(GR_RS_STENCILENABLE, 1);
  GR_State_SetRenderState(GR_RS_STENCILMASK, 0x1234);
  GR_State_SetRenderState(GR_RS_STENCILREF, 9);
  GR_State_SetSamplerState(0, GR_SS_MIPFILTER, 2);  // anisotropic whatever the others say
  GR_State_SetSamplerState(0, GR_SS_MAGFILTER, 0);
  GR_State_SetSamplerState(0, GR_SS_ADDRESSU, 0);
  WriteQuad(texture, 0, 0, 4);
  GR_Batch_Flush();
  WriteQuad(texture, 0, 0, 4);
  GR_Batch_Flush();

  auto blends = device().CallsOf(GPU_CALL_BLEND);
  ASSERT_FALSE(blends.empty());
  // The last recorded call is the state in force for the newest draw; earlier ones may belong to
  // previous values.
  EXPECT_EQ(blends.back()->blend.srcColour, 1u);
  EXPECT_EQ(blends.back()->blend.srcAlpha, 5u);
  EXPECT_EQ(blends.back()->blend.writeMask, 5u);
  auto rasterizers = device().CallsOf(GPU_CALL_RASTERIZER);
  ASSERT_FALSE(rasterizers.empty());
  EXPECT_EQ(rasterizers.back()->rasterizer.cull, uint32_t(GPU_CULL_BACK));
  EXPECT_TRUE(rasterizers.back()->rasterizer.wireframe);
  EXPECT_TRUE(rasterizers.back()->rasterizer.scissor);
  auto depths = device().CallsOf(GPU_CALL_DEPTH_STENCIL);
  ASSERT_FALSE(depths.empty());
  EXPECT_TRUE(depths.back()->depthStencil.stencilEnable);
  EXPECT_EQ(depths.back()->depthStencil.stencilReadMask, 0x34);
  EXPECT_EQ(depths.back()->stencilRef, 9u);
  const GPUCallRecord* stage0 = nullptr;
  // Other stages may send samplers as well, so the loop keeps the latest call for stage 0.
  for (const GPUCallRecord* s : device().CallsOf(GPU_CALL_SAMPLER)) {
    if (s->stage == 0) stage0 = s;
  }
  ASSERT_NE(stage0, nullptr);
  EXPECT_EQ(stage0->sampler.filter, GPU_FILTER_ANISOTROPIC);
  EXPECT_TRUE(stage0->sampler.wrapU);
  EXPECT_FALSE(stage0->sampler.wrapV);
  TextureD3D_Free(texture);
}

TEST_F(StateTest, ASamplerChangeOnAnEmptyStageWaitsForATextureThere) {
  WriteQuad(nullptr, 0, 0, 1);
  GR_Batch_Flush();  // the draw builds every dirty device state
  GR_State_SetSamplerState(4, GR_SS_MAGFILTER, 0);
  GR_State_ApplyDirty();
  // With nothing bound to stage 4, the change is stored but its sampler is not marked for
  // building. Binding a texture sets the mark, and the next draw then sends the sampler with the
  // value stored earlier.
  EXPECT_EQ(StateManager_GetDirty() & (SM_DIRTY_SAMPLER0 << 4), 0u);
  TextureD3D* texture = TextureD3D_CreateWhite();
  TextureD3D_Set(4, texture);
  EXPECT_NE(StateManager_GetDirty() & (SM_DIRTY_SAMPLER0 << 4), 0u);
  device().ClearLog();
  WriteQuad(nullptr, 0, 0, 1);
  GR_Batch_Flush();
  bool sent = false;
  for (const GPUCallRecord* s : device().CallsOf(GPU_CALL_SAMPLER)) {
    if (s->stage == 4 && !(s->sampler.filter & GPU_FILTER_MAG_LINEAR)) sent = true;
  }
  EXPECT_TRUE(sent);
  TextureD3D_Free(texture);
}

TEST_F(StateTest, FixedConstantBuffersCarryFogLightsAndAlphaTest) {
  GR_State_SetRenderState(GR_RS_FOGENABLE, 1);
  GR_State_SetRenderStateFloat(GR_RS_FOGSTART, 10.0f);
  // Start and end are equal, so one over the range would divide by zero, and the buffer gets 1
  // instead. With the end at 14 it is 1 / (14 - 10) = 0.25.
  GR_State_SetRenderStateFloat(GR_RS_FOGEND, 10.0f);  // no range: 1
  GR_State_SetRenderState(GR_RS_FOGCOLOR, 0x00FF8000u);
  GR_State_SetRenderState(GR_RS_ALPHATESTENABLE, 1);
  GR_State_SetRenderState(GR_RS_ALPHAREF, 51);
  GR_State_ApplyDirty();
  uint8_t vm[SM_VERTEX_MATERIAL_SIZE];
  StateManager_FillVertexMaterial(vm);
  int32_t fog;
  float start, rcp;
  // The shader's layout fixes these places: the fog switch at byte 4, the start at 8 and the
  // reciprocal of the range at 12. The switch is an integer, the others are floats.
  std::memcpy(&fog, vm + 4, 4);
  std::memcpy(&start, vm + 8, 4);
  std::memcpy(&rcp, vm + 12, 4);
  EXPECT_EQ(fog, 1);
  EXPECT_EQ(start, 10.0f);
  EXPECT_EQ(rcp, 1.0f);
  GR_State_SetRenderStateFloat(GR_RS_FOGEND, 14.0f);
  GR_State_ApplyDirty();
  StateManager_FillVertexMaterial(vm);
  std::memcpy(&rcp, vm + 12, 4);
  EXPECT_EQ(rcp, 0.25f);

  uint8_t pm[SM_PIXEL_MATERIAL_SIZE];
  StateManager_FillPixelMaterial(pm);
  float colour[3], ref;
  int32_t alphaTest;
  std::memcpy(colour, pm + 4, 12);
  std::memcpy(&alphaTest, pm + 16, 4);
  std::memcpy(&ref, pm + 20, 4);
  // The lowest byte of the colour is the first component: 0x00FF8000 gives 0x00, 0x80 and 0xFF,
  // that is 0, 128 / 255 and 1. The alpha reference is scaled likewise, 51 / 255.
  EXPECT_EQ(colour[0], 0.0f);
  EXPECT_EQ(colour[1], 128.0f / 255.0f);
  EXPECT_EQ(colour[2], 1.0f);
  EXPECT_EQ(alphaTest, 1);
  EXPECT_EQ(ref, 51.0f / 255.0f);

  Light_SetDirectional(1, 0, 0, 1, 0x0000FFu);
  Light_SetEnabled(1, true);
  Light_SetPoint(2, 5, 6, 7, 100, 0xFFFFFFu);  // not enabled
  // Four floats come first, then eight directional and eight point lights of 8 floats each: 4 + 64
  // + 64 = 132. Directional light 1 thus starts at 4 + 8 and point light 2 at 4 + 64 + 16.
  float lights[132];
  StateManager_FillLightingBuffer(lights);
  const float* dir1 = lights + 4 + 8;
  EXPECT_EQ(dir1[2], 1.0f);
  EXPECT_EQ(dir1[4], 1.0f);
  EXPECT_EQ(dir1[5], 0.0f);
  const float* point2 = lights + 4 + 64 + 16;
  // A light that is set but not enabled must not leak into the buffer: its position and colour are
  // replaced by this fixed filler.
  const float unused[8] = {0, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(point2, unused, sizeof(unused)), 0);
  Light_Reset();
}

TEST_F(StateTest, WithAGameShaderCurrentTheFixedBuffersWaitForABuiltInDraw) {
  // This record has no device shader and no error text. It lives on the stack, so it has to be
  // deselected before the test ends.
  Shader shader{};
  shader.name = "shd_test";
  shader.kind = 1;
  shader.deviceShader = -1;
  Shader_SetPending(&shader);
  Shader_ApplyPending();
  GR_State_SetRenderState(GR_RS_FOGENABLE, 1);
  WriteQuad(nullptr, 0, 0, 1);
  GR_Batch_Flush();
  EXPECT_TRUE(device().CallsOf(GPU_CALL_CONSTANT_BUFFER).empty());
  // The change is kept as a dirty bit while the game shader draws, and the first draw after
  // deselecting it sends the buffer. Clearing the bit early would lose the fog setting.
  EXPECT_NE(StateManager_GetDirty() & SM_DIRTY_VERTEX_MATERIAL, 0u);
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
  WriteQuad(nullptr, 0, 0, 1);
  GR_Batch_Flush();
  EXPECT_FALSE(device().CallsOf(GPU_CALL_CONSTANT_BUFFER).empty());
  EXPECT_EQ(StateManager_GetDirty() & SM_DIRTY_VERTEX_MATERIAL, 0u);
}

TEST_F(StateTest, TheDepthTestAlsoSetsDepthWritesOnlyInOlderGameData) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  for (bool version2 : {false, true}) {
    dataVersion2.Set(version2);
    // Depth writes are switched on and then off, with each step applied, before the test is
    // enabled. In older data, enabling the test turns the writes on again (1); with version 2 data
    // they stay off (0).
    GR_State_SetRenderState(GR_RS_ZTESTENABLE, 0);
    GR_State_SetRenderState(GR_RS_ZWRITEENABLE, 1);
    GR_State_ApplyDirty();
    GR_State_SetRenderState(GR_RS_ZWRITEENABLE, 0);
    GR_State_ApplyDirty();
    GR_State_SetRenderState(GR_RS_ZTESTENABLE, 1);
    GR_State_ApplyDirty();
    EXPECT_EQ(StateManager_GetValues().depthEnable, 1u);
    EXPECT_EQ(StateManager_GetValues().depthWrite, version2 ? 0u : 1u) << version2;
  }
}
}  // namespace

namespace {
using StateDumpTest = GraphicsTest;

TEST_F(StateDumpTest, TheDebuggerDumpHoldsRenderStatesOneToThirtyFive) {
  GR_State_SetRenderState(GR_RS_ZTESTENABLE, 1);
  GR_State_SetRenderState(GR_RS_DESTBLENDALPHA, 2);
  Buffer_Memory buffer(256, BUFFER_KIND_GROW, 1);
  // The return value counts states, not bytes: 35 words of 4 bytes. State 0 is left out, so word i
  // holds state i + 1.
  EXPECT_EQ(GR_State_DebugWrite(&buffer), 35);
  ASSERT_EQ(buffer.UsedSize(), 35 * 4);
  uint32_t words[35];
  std::memcpy(words, buffer.Data(), sizeof(words));
  EXPECT_EQ(words[0], 1u);                 // state 1
  EXPECT_EQ(words[34], 2u);                // state 35
  EXPECT_EQ(words[30], 0xFFFFFFFFu);       // state 31, the stencil read mask
}
}  // namespace
