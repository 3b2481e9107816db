// A layer filter over a 1280 x 720 application surface on the OpenGL
// device. A writer-made room of a colour-fill layer and a "filter_" layer
// whose shader inverts every pixel runs its frames as the game does: the
// room drawn into the application surface, the filter's two passes (the
// surface through the shader into the work surface, then back), the
// surface onto the window, the frame presented without waiting for the
// display. BM_FilterFrame1280x720/1 has the filter, /0 the same room with
// the filter's effect cleared; each reports frames per second.
//
// The peer is bench/love's "filter" and "canvas" scenes in LÖVE 11.4, run
// by each benchmark after its own frames: the same fill of a 1280 x 720
// canvas, the same two canvas passes with the same pixel shader (or
// none), the canvas onto the window.
#include <benchmark/benchmark.h>

#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Runner_Reset.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "bench/BenchGame.h"
#include "bench/GLBench.h"
#include "bench/Peer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

const char* const kVertex =
    "#version 330 core\\n"
    "uniform mat4 cv_Matrices[5];\\n"
    "uniform float qz_FlipY;\\n"
    "in vec3 in_POSITION0;\\n"
    "in vec4 in_COLOR0;\\n"
    "in vec2 in_TEXCOORD0;\\n"
    "out vec2 v_uv;\\n"
    "out vec4 v_colour;\\n"
    "vec4 qz_Clip(vec4 p) { return vec4(p.x, p.y * qz_FlipY, p.z * 2.0 - p.w, p.w); }\\n"
    "void main() {\\n"
    "  v_uv = in_TEXCOORD0;\\n"
    "  v_colour = in_COLOR0;\\n"
    "  gl_Position = qz_Clip(cv_Matrices[4] * vec4(in_POSITION0, 1.0));\\n"
    "}\\n";

// The peer's shader computes the same: bench/love/main.lua.
const char* const kInvert =
    "#version 330 core\\n"
    "uniform sampler2D cv_BaseTexture;\\n"
    "in vec2 v_uv;\\n"
    "in vec4 v_colour;\\n"
    "out vec4 out_Colour;\\n"
    "void main() { vec4 c = texture(cv_BaseTexture, v_uv); out_Colour = vec4(1.0 - c.rgb, c.a); }\\n";

std::string Game() {
  return std::string(R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 2, "rooms": [0],
      "width": 1280, "height": 720},
      {"tag": "SHDR", "shaders": [{"name": "_filter_invert_shader", "vertex": ")") +
         kVertex + R"(", "pixel": ")" + kInvert + R"("}]},
      {"tag": "ROOM", "rooms": [{"name": "rmBench", "level": 2, "width": 1280, "height": 720, "layers": [
        {"name": "filter_invert", "id": 2, "type": "instances", "depth": 100},
        {"name": "Fill", "id": 1, "type": "background", "depth": 200, "background": {"colour": 4282392592}}]}]}]})";
}

void Frame() {
  Start_Frame();
  DrawRoom();
  End_Frame(true);
}

void BM_FilterFrame1280x720(benchmark::State& state) {
  const bool filtered = state.range(0) != 0;
  SDL_Window* window = GLBench_Open(state, "filter", kWidth, kHeight);
  if (!window) return;
  Window_InitViews();
  {
    CBenchGame game(Game());
    Run_StartFirstRoom();
    CRoomLayer* layer = g_CurrentRoom ? Layer_GetById(g_CurrentRoom, 2) : nullptr;
    auto* host = layer ? static_cast<FilterHost*>(FX_GetEffectHost(&layer->effect)) : nullptr;
    if (!host) {
      state.SkipWithError("the filter layer has no effect");
    } else {
      if (!filtered) Layer_SetEffect(layer, &g_UndefinedValue);
      Frame();
      if (!AppSurface_IsInUse() || (filtered && host->m_surface == -1)) {
        state.SkipWithError("the room is not drawn through the filter into the application surface");
      } else {
        CPeerComparison peer;
        peer.Start();
        for (auto _ : state) Frame();
        GLBench_ReportFrames(state, 1);
        peer.Report(state, 1, filtered ? "filter" : "canvas");
      }
    }
    Runner_ResetRunState();
    AppSurface_Reset();
  }
  GLBench_Close(window);
}
BENCHMARK(BM_FilterFrame1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
