// 100,000 live particles of the built-in disk shape drawn 4 x 4 pixels
// (size 1/16 of its 64 x 64 texture: at full size the software
// rasteriser's fill would decide the frame), long-lived, moving at 0.5 to
// 1.5 pixels a step in every direction with speed and direction wiggles,
// spread over an 800 x 600 window.
//
// BM_Particles100000UpdateDraw_OpenGL: each frame part_system_update and
// part_system_drawit, called by index as compiled code calls them, on the
// OpenGL device; the peer is bench/love's "particles" scene (LÖVE 11.4's
// ParticleSystem of as many particles of the same drawn size), started by
// the benchmark after its own frames (bench/Peer.h).
// BM_Particles100000Update_Recording: the update alone on the recording
// device; the peer is the "particles_update" scene, which times its
// ParticleSystem:update calls in the script.
#include <benchmark/benchmark.h>

#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_EmbeddedImageBlob.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Base/Random.h"
#include "Files/Particle/Function_Particle.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Main.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"
#include "bench/Peer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kParticles = 100000;

double Call(const char* name, std::vector<RValue> args) {
  CBuiltinCall call(name, std::move(args));
  if (!call.Found()) return -1;
  call.Call();
  return call.Result().real;
}

// The particle tables and builtins, the shapes' textures from the blob, and
// one system of kParticles disk particles; all gone with it.
class CParticleScene {
 public:
  CParticleScene() {
    EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
    Particle_Init();
    Particle_CreateTextures();
    InitParticleFunctions();
    Random_SetSeed(12345);
    m_system = Call("part_system_create", {});
    Call("part_system_automatic_update", {RValue_MakeReal(m_system), RValue_MakeReal(0)});
    Call("part_system_automatic_draw", {RValue_MakeReal(m_system), RValue_MakeReal(0)});
    const double t = Call("part_type_create", {});
    auto R = [](double d) { return RValue_MakeReal(d); };
    Call("part_type_shape", {R(t), R(1)});
    Call("part_type_size", {R(t), R(1.0 / 16), R(1.0 / 16), R(0), R(0)});
    Call("part_type_life", {R(t), R(1e6), R(1e6)});
    Call("part_type_speed", {R(t), R(0.5), R(1.5), R(0), R(0.05)});
    Call("part_type_direction", {R(t), R(0), R(360), R(0), R(2)});
    const double emitter = Call("part_emitter_create", {R(m_system)});
    Call("part_emitter_region", {R(m_system), R(emitter), R(0), R(kWidth), R(0), R(kHeight), R(0), R(0)});
    Call("part_emitter_burst", {R(m_system), R(emitter), R(t), R(kParticles)});
  }
  ~CParticleScene() {
    Particle_FreeAll();
    Function_Free();
    EmbeddedImage_Init(nullptr, 0);
  }
  bool Ready() const { return Call("part_particles_count", {RValue_MakeReal(m_system)}) == kParticles; }
  double System() const { return m_system; }

 private:
  double m_system = -1;
};

void BM_Particles100000UpdateDraw_OpenGL(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "particles", kWidth, kHeight);
  if (!window) return;
  {
    CParticleScene scene;
    CBuiltinCall update("part_system_update", {RValue_MakeReal(scene.System())});
    CBuiltinCall draw("part_system_drawit", {RValue_MakeReal(scene.System())});
    if (!scene.Ready() || !Particle_HasShapeTexture(1)) {
      state.SkipWithError("the particles or the disk's texture were not made");
    } else if (GLBench_VerticesOfFrame(kWidth, kHeight, [&] { draw.Call(); }) != 6 * int64_t{kParticles}) {
      state.SkipWithError("a particle was not drawn");
    } else {
      CPeerComparison peer;
      peer.Start();
      for (auto _ : state) {
        GLBench_OpenFrame(kWidth, kHeight);
        update.Call();
        draw.Call();
        End_Frame(true);
      }
      GLBench_ReportFrames(state, kParticles);
      peer.Report(state, kParticles, "particles");
    }
  }
  GLBench_Close(window);
}
BENCHMARK(BM_Particles100000UpdateDraw_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_Particles100000Update_Recording(benchmark::State& state) {
  CNullDisplayWindow window;
  GR_D3D_SetDeviceFactory(&RecordingDevice_CreateForHeadless);
  GR_D3D_SetDisplayWindow(&window);
  GR_D3D_SetFrameSize(kWidth, kHeight);
  if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0)) {
    state.SkipWithError("no device");
  } else {
    CParticleScene scene;
    CBuiltinCall update("part_system_update", {RValue_MakeReal(scene.System())});
    if (!scene.Ready()) {
      state.SkipWithError("the particles were not made");
    } else {
      CPeerComparison peer;
      peer.Start();
      for (auto _ : state) update.Call();
      GLBench_ReportFrames(state, kParticles);
      peer.Report(state, kParticles, "particles_update");
    }
  }
  Graphics_Shutdown();
  GR_Texture_FreeAll();
  GR_D3D_SetDisplayWindow(nullptr);
  GR_D3D_SetDeviceFactory(&GLDevice_Create);
}
BENCHMARK(BM_Particles100000Update_Recording)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
