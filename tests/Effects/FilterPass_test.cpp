// The filter pass on the recording device: the slot-0 surface drawn
// through the filter's shader into the host's work surface and back with
// blending off, its uniforms and samplers, the passes it leaves alone, and
// what it puts back however it ends; the host's clock and work surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Effects/EffectsFixture.h"
#include "Files/Code/QZVRSException.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

// Goes from surface id to texture id to the device's own handle, which is what a draw record
// stores, so draws can be matched to surfaces. Gives 0 when the surface has no device texture.
GPUHandle DeviceTextureOfSurface(int32_t surface) {
  TextureD3D* t = GR_Texture_Get(GR_Surface_GetTexture(surface));
  return t && t->device ? t->device->texture : 0;
}

const DeviceShader* DeviceOf(const char* shaderName) {
  const Shader* s = Shader_Get(Shader_FindByName(shaderName));
  return s ? DeviceShader_Get(s->deviceShader) : nullptr;
}

// The CPU copy of a float uniform of the shader, count values.
std::vector<float> UniformValues(const char* shaderName, const char* uniform, int count) {
  const Shader* s = Shader_Get(Shader_FindByName(shaderName));
  const DeviceShader* d = DeviceOf(shaderName);
  const int32_t handle = s ? Shader_GetUniform(s, uniform) : -1;
  // -999 stands for a value that was not read: an unknown shader or uniform leaves it in place,
  // and the caller's comparison fails instead of reading through a bad handle.
  std::vector<float> out(static_cast<size_t>(count), -999.0f);
  if (!d || handle < 0) return out;
  std::memcpy(out.data(), d->uniforms[handle].address, sizeof(float) * static_cast<size_t>(count));
  return out;
}

int32_t IntUniform(const char* shaderName, const char* uniform) {
  const Shader* s = Shader_Get(Shader_FindByName(shaderName));
  const DeviceShader* d = DeviceOf(shaderName);
  const int32_t handle = s ? Shader_GetUniform(s, uniform) : -1;
  int32_t v = -999;
  if (d && handle >= 0) std::memcpy(&v, d->uniforms[handle].address, 4);
  return v;
}

int64_t s_now = 0;
int64_t FakeNow() { return s_now; }

class FilterPassTest : public EffectsTest {
 protected:
  // A room whose background fill is filtered by the layer "filter_invert"
  // (or the layer given), and whose actor draws above it; a view onto
  // (16, 8) when asked.
  void StartScene(const std::string& filterLayer = R"({"name": "filter_invert", "id": 41, "type": "instances",
                                                       "depth": 200})",
                  bool view = false) {
    // The port has the view's size, so the view shifts the picture without scaling it, and (16, 8)
    // is the camera offset the tint shader is later expected to get.
    const std::string views = view ? R"("flags": 1, "views": [{"visible": 1, "x": 16, "y": 8, "width": 64,
        "height": 48, "port_width": 64, "port_height": 48}], )"
                                   : "";
    // Layers draw from the greatest depth down: Back at 300, the filter at 200, Actors at 100. The
    // background is therefore on the surface when the filter's pass runs, and the actor is not.
    // Object 0 is objDrawer, first in Start's object list. The default filter layer has no
    // effect_type; its name is what links it to the invert filter.
    Start(R"([{"name": "first", "level": 2, "width": 128, "height": 96, )" + views + R"("instances": [)" +
          GameJson_Instance(0, 100001) + R"(], "layers": [
          {"name": "Actors", "id": 42, "type": "instances", "depth": 100, "instances": [100001]},
          )" + filterLayer + R"(,
          {"name": "Back", "id": 40, "type": "background", "depth": 300, "background": {"colour": 4278190335}}]}])");
  }

  FilterHost* Host(int32_t layer) { return static_cast<FilterHost*>(FX_GetEffectHost(&Layer(layer)->effect)); }

  // The draws made with the pixel shader of that shader asset.
  std::vector<const GPUDrawRecord*> DrawsWith(const char* shaderName) {
    // The pointers go into the device's draw log, so they hold until another draw is recorded or
    // the log is cleared. Draws made before the test's last ClearLog are not found.
    std::vector<const GPUDrawRecord*> out;
    const DeviceShader* d = DeviceOf(shaderName);
    for (const GPUDrawRecord& r : device().draws)
      if (d && r.pixelShader == d->pixelShader) out.push_back(&r);
    return out;
  }

  // The blend state in force at the draw.
  const GPUBlendDesc* BlendAt(const GPUDrawRecord* draw) {
    // Replays the call log in order and keeps the latest blend call: for blend A, draw 0, blend B,
    // draw 1, asking about draw 1 gives B. Null means that no blend call came before the draw
    // since the log was cleared, or that the pointer is not from this log.
    const GPUBlendDesc* blend = nullptr;
    for (const GPUCallRecord& c : device().calls) {
      if (c.kind == GPU_CALL_BLEND) blend = &c.blend;
      if (c.kind == GPU_CALL_DRAW && &device().draws[static_cast<size_t>(c.drawIndex)] == draw) return blend;
    }
    return nullptr;
  }

  // The draw that follows this one.
  const GPUDrawRecord* After(const GPUDrawRecord* draw) {
    // The index is a pointer distance, so the draw must lie in the device's own log. With five
    // draws, index 3 gives the fifth and index 4 gives null.
    const size_t i = static_cast<size_t>(draw - device().draws.data());
    return i + 1 < device().draws.size() ? &device().draws[i + 1] : nullptr;
  }

  // Runs the host's pass as the layer walk would, into a surface of that
  // size; what the pass may change is kept from just before and just after.
  void PassInto(FilterHost* host, int32_t width, int32_t height, int32_t eventNumber = EV_DRAW_NORMAL) {
    ASSERT_TRUE(Start_Frame());
    // The pass filters the surface that is the current target, so one is made and pushed first.
    // With nothing pushed the target is -1, the window, and the pass would be skipped.
    const int32_t source = GR_Surface_Create(width, height, -1);
    ASSERT_TRUE(GR_Surface_PushTarget(0, source));
    m_before.Take();
    {
      // The pass goes by the current event, so the call needs a draw event around it. The scope
      // closes before m_after is taken, as it opened after m_before.
      const CCurrentEventScope event(EV_DRAW, eventNumber, 41);
      host->LayerEnd();
    }
    m_after.Take();
    GR_Surface_PopTarget();
    End_Frame(false);
  }

  struct CSnapshot {
    float matrices[3][16];
    float depth;
    int32_t states, surfaces, target;
    uint32_t blend, depthTest;
    const Shader* shader;
    void Take() {
      for (int m = 0; m < 3; ++m) GR_Matrix_Get(m, matrices[m]);
      depth = Draw_GetDepth();
      states = GR_State_GetStackDepth();
      surfaces = GR_Surface_GetStackDepth();
      target = GR_Surface_GetTarget();
      blend = GR_State_GetRenderState(GR_RS_BLENDENABLE);
      depthTest = GR_State_GetRenderState(GR_RS_ZTESTENABLE);
      shader = Shader_GetCurrent();
    }
    bool operator==(const CSnapshot& o) const {
      // Values are compared exactly, since a state put back must be the one that was there; memcmp
      // even tells 0 from -0 in a matrix.
      return std::memcmp(matrices, o.matrices, sizeof matrices) == 0 && depth == o.depth && states == o.states &&
             surfaces == o.surfaces && target == o.target && blend == o.blend && depthTest == o.depthTest &&
             shader == o.shader;
    }
  };

  CSnapshot m_before{}, m_after{};
};

TEST_F(FilterPassTest, TheTargetIsDrawnThroughTheShaderIntoTheWorkSurfaceAndBackWithBlendingOff) {
  StartScene();
  FilterHost* host = Host(41);
  ASSERT_NE(host, nullptr);
  device().ClearLog();
  Frame();
  ASSERT_NE(host->m_surface, -1);
  const int32_t app = g_ApplicationSurface;
  EXPECT_EQ(GR_Surface_GetWidth(host->m_surface), GR_Surface_GetWidth(app)) << "the work surface is the source's size";
  EXPECT_EQ(GR_Surface_GetHeight(host->m_surface), GR_Surface_GetHeight(app));
  const std::vector<const GPUDrawRecord*> filtered = DrawsWith("_filter_invert_shader");
  ASSERT_EQ(filtered.size(), 1u);
  const GPUDrawRecord* into = filtered[0];
  EXPECT_EQ(into->targets[0], DeviceTextureOfSurface(host->m_surface));
  EXPECT_EQ(into->textures[0], DeviceTextureOfSurface(app));
  ASSERT_NE(BlendAt(into), nullptr);
  EXPECT_FALSE(BlendAt(into)->enable);
  // Under identity matrices the quad spans clip space.
  float x0 = 9, x1 = -9, y0 = 9, y1 = -9;
  ASSERT_EQ(into->stride, 24u);
  for (size_t v = 0; v + 24 <= into->vertices.size(); v += into->stride) {
    float p[2];  // after the texture coordinates and the colour
    // A 24-byte vertex holds 8 bytes of texture coordinates, 4 of colour and 12 of position; x and
    // y are the 8 bytes at offset 12.
    std::memcpy(p, into->vertices.data() + v + 12, 8);
    x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
  }
  EXPECT_EQ(x0, -1.0f);
  EXPECT_EQ(x1, 1.0f);
  EXPECT_EQ(y0, -1.0f);
  EXPECT_EQ(y1, 1.0f);
  const GPUDrawRecord* back = After(into);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->targets[0], DeviceTextureOfSurface(app));
  EXPECT_EQ(back->textures[0], DeviceTextureOfSurface(host->m_surface));
  EXPECT_NE(back->pixelShader, into->pixelShader) << "the built-in shader draws it back";
  ASSERT_NE(BlendAt(back), nullptr);
  EXPECT_FALSE(BlendAt(back)->enable);
  EXPECT_EQ(g_EffectLog.back(), "objDrawer_Draw_64") << "the GUI pass ran after, unfiltered";
  EXPECT_EQ(DrawsWith("_filter_invert_shader").size(), 1u);
}

TEST_F(FilterPassTest, ThePassPutsBackTargetStatesShaderMatricesAndDepth) {
  StartScene();
  FilterHost* host = Host(41);
  float view[16];
  Matrix_Identity(view);
  // An offset of (5, -3) makes the view differ from the identity the pass draws under, so a matrix
  // that was not put back would show.
  view[12] = 5;
  view[13] = -3;
  GR_Matrix_Set(GR_MATRIX_VIEW, view);
  Draw_SetDepth(33);
  // The pass switches blending off, so it has to be on beforehand for a missed restore to be seen.
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 1);
  GR_State_SetRenderState(GR_RS_ZTESTENABLE, 1);
  PassInto(host, 32, 24);
  EXPECT_EQ(DrawsWith("_filter_invert_shader").size(), 1u);
  EXPECT_TRUE(m_after == m_before);
  // Equality alone would hold even if both snapshots had lost the values set above; these checks
  // show that depth 33 and blending were in force around the pass.
  EXPECT_EQ(m_after.depth, 33.0f);
  EXPECT_EQ(m_after.blend, 1u);
  EXPECT_EQ(m_after.shader, nullptr);
  EXPECT_FALSE(Shader_IsChangePending());
  // The work surface follows the source's size.
  PassInto(host, 40, 20);
  EXPECT_EQ(GR_Surface_GetWidth(host->m_surface), 40);
  EXPECT_EQ(GR_Surface_GetHeight(host->m_surface), 20);
}

TEST_F(FilterPassTest, AShaderThatDoesNotBuildRaisesAtEveryPassAndLeavesNothingPushed) {
  StartScene(R"({"name": "Broken", "id": 41, "type": "effect", "depth": 200, "effect_type": "broken"})");
  FilterHost* host = Host(41);
  ASSERT_NE(host, nullptr);
  Draw_SetDepth(12);
  // The second turn shows that a failed pass neither switches the filter off nor spoils the next
  // one.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(Start_Frame());
    const int32_t source = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_PushTarget(0, source));
    m_before.Take();
    std::string raised;
    try {
      // The scope is inside the try block, so unwinding closes the event before m_after is taken.
      // If nothing is thrown, raised stays empty and the message check fails.
      const CCurrentEventScope event(EV_DRAW, EV_DRAW_NORMAL, 41);
      host->LayerEnd();
    } catch (const QZVRSException& e) {
      raised = e.Message();
    }
    m_after.Take();
    EXPECT_EQ(raised, "Vertex shader failed to build");
    EXPECT_TRUE(m_after == m_before);
    EXPECT_EQ(m_after.target, source) << "the work surface is off the stack";
    GR_Surface_PopTarget();
    End_Frame(false);
  }
}

TEST_F(FilterPassTest, OnlyTheNormalDrawPassIntoASurfaceIsFiltered) {
  StartScene();
  FilterHost* host = Host(41);
  device().ClearLog();
  // Here the target is a surface and the event number is the wrong one; further down the event is
  // right and the target is the window. Each half thus tests one condition alone. m_surface still
  // at -1 shows that no pass got as far as making a work surface.
  PassInto(host, 16, 16, EV_DRAW_GUI);
  EXPECT_EQ(host->m_surface, -1) << "the GUI pass changes nothing";
  ASSERT_TRUE(Start_Frame());
  {
    const CCurrentEventScope event(EV_DRAW, EV_DRAW_NORMAL, 41);
    ASSERT_EQ(GR_Surface_GetTarget(), -1);
    host->LayerEnd();
  }
  End_Frame(false);
  EXPECT_EQ(host->m_surface, -1) << "drawing straight to the window is not filtered";
  EXPECT_TRUE(DrawsWith("_filter_invert_shader").empty());
}

TEST_F(FilterPassTest, AWorkSurfaceThatCannotBeMadeSkipsThePass) {
  StartScene();
  FilterHost* host = Host(41);
  ASSERT_TRUE(Start_Frame());
  // A source wider than the device takes once it is made.
  const int32_t source = GR_Surface_Create(4096, 8, -1);
  ASSERT_NE(source, -1);
  ASSERT_TRUE(GR_Surface_PushTarget(0, source));
  // The order matters: the 4096 source is made while the device still allows it, then the limit
  // drops to 2048 and is read again. The work surface has to match the source's width, so it can
  // no longer be created.
  device().maxTextureSize = 2048;
  GR_D3D_SetMaxTextureSize();
  device().ClearLog();
  const int32_t states = GR_State_GetStackDepth();
  {
    const CCurrentEventScope event(EV_DRAW, EV_DRAW_NORMAL, 41);
    host->LayerEnd();
  }
  EXPECT_EQ(host->m_surface, -1);
  EXPECT_TRUE(DrawsWith("_filter_invert_shader").empty());
  EXPECT_EQ(GR_State_GetStackDepth(), states);
  GR_Surface_PopTarget();
  End_Frame(false);
}

TEST_F(FilterPassTest, ParametersSamplersAndTheBuiltInUniformsReachTheShader) {
  StartScene(R"({"name": "Tinted", "id": 41, "type": "effect", "depth": 200, "effect_type": "tint"})", true);
  ScopedRValue fx, name;
  RValue_Assign(fx.value(), &Layer(41)->effect);
  RValue_SetString(name.value(), "g_Tint");
  ScopedRValue ignored;
  // One real goes in for each element of the float4. All four differ from the defaults [1, 0.5,
  // 0.25, 1], so a parameter that was not passed on would show, and each is exact in a float,
  // which lets EXPECT_EQ compare them.
  ASSERT_EQ(Test_CallBuiltin("fx_set_parameter", {*fx.value(), *name.value(), RValue_MakeReal(0.5),
                                                  RValue_MakeReal(0.25), RValue_MakeReal(1), RValue_MakeReal(0.75)},
                             ignored.value()),
            "");
  device().ClearLog();
  Frame();
  const std::vector<const GPUDrawRecord*> filtered = DrawsWith("tint_shader");
  ASSERT_EQ(filtered.size(), 1u);
  const int32_t app = g_ApplicationSurface;
  const float w = static_cast<float>(GR_Surface_GetWidth(app)), h = static_cast<float>(GR_Surface_GetHeight(app));
  EXPECT_EQ(UniformValues("tint_shader", "g_Tint", 4), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
  EXPECT_EQ(IntUniform("tint_shader", "g_Soft"), 1);
  EXPECT_EQ(UniformValues("tint_shader", "cv_pSurfaceDimensions", 2), (std::vector<float>{w, h}));
  EXPECT_EQ(UniformValues("tint_shader", "cv_pSurfaceTexelSize", 2), (std::vector<float>{1 / w, 1 / h}));
  EXPECT_EQ(UniformValues("tint_shader", "cv_pCamOffset", 2), (std::vector<float>{16, 8}));
  EXPECT_EQ(UniformValues("tint_shader", "g_MaskDimensions", 2), (std::vector<float>{4, 4}));
  // sprMask is 4 by 4, so one texel is 1 / 4 = 0.25 of it each way.
  EXPECT_EQ(UniformValues("tint_shader", "g_MaskTexelSize", 2), (std::vector<float>{0.25f, 0.25f}));
  // The mask's page on its stage, repeated and filtered as its options say.
  const Shader* tint = Shader_Get(Shader_FindByName("tint_shader"));
  const int32_t stage = Shader_GetSamplerIndex(tint, "g_Mask");
  // Stage 0 holds the surface being filtered, so the mask must sit on a later one.
  ASSERT_GT(stage, 0);
  const CSprite* mask = Sprite_Get(Sprite_Find("sprMask"));
  TextureD3D* page = GR_Texture_Get(TextureHandle_Resolve(mask->GetTexture(0)).textureId);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->device, nullptr);
  EXPECT_EQ(filtered[0]->textures[stage], page->device->texture);
  const GPUSamplerDesc* sampler = nullptr;
  // The last sampler call for that stage before the filtered draw is the one in force. Stopping at
  // the draw keeps out the later call that puts the old state back.
  for (const GPUCallRecord& c : device().calls) {
    if (c.kind == GPU_CALL_SAMPLER && static_cast<int32_t>(c.stage) == stage) sampler = &c.sampler;
    if (c.kind == GPU_CALL_DRAW && &device().draws[static_cast<size_t>(c.drawIndex)] == filtered[0]) break;
  }
  ASSERT_NE(sampler, nullptr);
  EXPECT_TRUE(sampler->wrapU);
  EXPECT_TRUE(sampler->wrapV);
  EXPECT_NE(sampler->filter & GPU_FILTER_MAG_LINEAR, 0u);
  EXPECT_NE(sampler->filter & GPU_FILTER_MIN_LINEAR, 0u);
  EXPECT_EQ(GR_State_GetSamplerState(static_cast<uint32_t>(stage), GR_SS_ADDRESSU), 1u) << "put back after the pass";
}

// g_Missing is a sampler the shader does not have: its sprite has no stage
// to go to, but its size still reaches the shader's size uniforms.
TEST_F(FilterPassTest, ASamplerTheShaderLacksStillGivesItsSpritesSize) {
  StartScene(R"({"name": "Tinted", "id": 41, "type": "effect", "depth": 200, "effect_type": "tint"})");
  ScopedRValue fx, name, ignored;
  RValue_Assign(fx.value(), &Layer(41)->effect);
  RValue_SetString(name.value(), "g_Missing");
  // The parameter's default names no sprite of this game, so a real sprite index has to be set
  // before there is a size to pass on.
  ASSERT_EQ(Test_CallBuiltin("fx_set_parameter",
                             {*fx.value(), *name.value(), RValue_MakeReal(Sprite_Find("sprMask"))}, ignored.value()),
            "");
  Frame();
  ASSERT_EQ(DrawsWith("tint_shader").size(), 1u);
  EXPECT_EQ(UniformValues("tint_shader", "g_MissingDimensions", 2), (std::vector<float>{4, 4}));
  EXPECT_EQ(UniformValues("tint_shader", "g_MissingTexelSize", 2), (std::vector<float>{0.25f, 0.25f}));
}

TEST_F(FilterPassTest, TheTimeUniformsReadTheSecondsSinceTheFirstStep) {
  StartScene(R"({"name": "Tinted", "id": 41, "type": "effect", "depth": 200, "effect_type": "tint"})");
  RunLoopHooks hooks{};
  hooks.now = FakeNow;
  Run_SetLoopHooks(hooks);
  // The clock counts microseconds. Starting it away from zero shows that time runs from the first
  // step: 5000000 reads as 0 and 6500000 as 1.5 seconds.
  s_now = 5000000;
  FX_StepLayerEffects(nullptr);
  Frame();
  EXPECT_EQ(UniformValues("tint_shader", "cv_vTime", 1), std::vector<float>{0.0f}) << "the first step starts the clock";
  EXPECT_EQ(UniformValues("tint_shader", "cv_pTime", 1), std::vector<float>{0.0f});
  s_now += 1500000;
  FX_StepLayerEffects(nullptr);
  Frame();
  EXPECT_EQ(UniformValues("tint_shader", "cv_vTime", 1), std::vector<float>{1.5f});
  EXPECT_EQ(UniformValues("tint_shader", "cv_pTime", 1), std::vector<float>{1.5f});
}

TEST_F(FilterPassTest, RoomEndAndCleanupFreeTheWorkSurfaceAndTheNextPassMakesItAgain) {
  StartScene();
  FilterHost* host = Host(41);
  Frame();
  const int32_t first = host->m_surface;
  ASSERT_TRUE(GR_Surface_Exists(first));
  for (const char* method : {"room_end", "cleanup"}) {
    FX_CallHostMethod(host, method, 0, nullptr);
    EXPECT_EQ(host->m_surface, -1) << method;
    EXPECT_FALSE(GR_Surface_Exists(first)) << method;
    // Neither method ends the host's use: the next frame finds m_surface at -1 and makes a new
    // surface, even after cleanup.
    Frame();
    ASSERT_NE(host->m_surface, -1) << method;
    EXPECT_TRUE(GR_Surface_Exists(host->m_surface));
  }
}

// A dropped filter's work surface is freed on the main thread: by its
// disposal while the game runs, else handed over by the worker that
// deletes the host and freed at the next step.
TEST_F(FilterPassTest, ADroppedFilterFreesItsWorkSurfaceOnceOnTheMainThread) {
  ScopedSwitch gameRunning(g_GameRunning);
  StartScene();
  GC_SetMultithreaded(true);
  GC_StartThread();
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    gameRunning.Set(running);
    int32_t surface = -1;
    {
      // No layer has this effect, so fx is what keeps it alive. Leaving the block drops it, and
      // the host pointer must not be used after that; the surface number alone is carried out.
      ScopedRValue fx;
      ASSERT_TRUE(EffectsManager_Get()->CreateEffect("_filter_invert", false, fx.value()));
      auto* host = static_cast<FilterHost*>(FX_GetEffectHost(fx.value()));
      PassInto(host, 16, 16);
      surface = host->m_surface;
      ASSERT_TRUE(GR_Surface_Exists(surface));
    }
    GC_Collect(4);
    GC_Collect(4);
    GC_Finish();
    GC_FlushDeferredFrees();
    // With the game not running, the collection leaves the surface for the step below to free.
    // With it running, the surface is already gone, and the step finds nothing left to do for it.
    EXPECT_EQ(GR_Surface_Exists(surface), !running) << "the worker never frees it";
    FX_StepLayerEffects(nullptr);
    EXPECT_FALSE(GR_Surface_Exists(surface));
    // GC_Finish ended the threaded collection, so it is set up again for the next turn; after the
    // last turn, the GC_Finish at the end of the test closes it.
    GC_SetMultithreaded(true);
    GC_StartThread();
  }
  gameRunning.Set(false);
  GC_Finish();
}

}  // namespace
