// The level-3 frame against an empty room's (game/LevelFrame.h) on the
// OpenGL device: the game started in this process with the device made on
// a hidden 1440 x 810 window of its own (Mesa's software renderer where
// there is no GPU), each frame presented at once rather than locked to the
// display. A binary of its own: the other game benchmarks read their
// recording device.
#include <SDL2/SDL.h>

#include <cstdlib>

#include "Files/Debug/Debug_Console.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"
#include "bench/game/LevelFrame.h"

namespace {

SDL_Window* s_window = nullptr;

IGPUDevice* OpenGLOnAWindow(void*) {
  if (!LinuxSDL_Init(SDL_INIT_VIDEO)) return nullptr;
  LinuxGL_PrepareWindow();
  s_window = SDL_CreateWindow("quillory_bench_game_gl", 0, 0, 1440, 810, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  return s_window ? GLDevice_Create(s_window) : nullptr;
}

bool Started() {
  static DummyConsole quiet;
  static const bool started = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Console_SetDebug(&quiet);
    Console_SetOutput(&quiet);
    Console_SetTrace(&quiet);
    if (!Runner_StartInProcess(QZ_DATA_FILE, OpenGLOnAWindow)) return false;
    GR_D3D_SetFrameTiming(1000, 0);  // present at once
    return true;
  }();
  return started;
}

void BM_LevelThreeFrameGL(benchmark::State& state) {
  if (!Started() || !s_window) {
    state.SkipWithError("no OpenGL 3.3 window (a display is needed)");
    return;
  }
  GR_D3D_SetDisplaySize(1440, 810);
  LevelFrame_Run(state, [] { Start_Frame(); }, [] { End_Frame(true); });
}
BENCHMARK(BM_LevelThreeFrameGL)->ArgName("level")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
