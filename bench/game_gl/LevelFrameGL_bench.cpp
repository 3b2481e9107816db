// The level-3 frame against an empty room's (game/LevelFrame.h) on the
// OpenGL device: the game started in this process with the device made on
// a hidden 1440 x 810 window of its own (Mesa's software renderer where
// there is no GPU), each frame presented at once rather than locked to the
// display. The sizes are those of the game's own window: it opens at the
// game's window size (240 x 135), where the first frame makes the
// application surface, and the game's window_set_size (six times that)
// reaches the device over the frames of the display change, as the frame
// loop carries it out, so that the frame target, the back buffer and the
// window pass are 1440 x 810. A binary of its own: the other game
// benchmarks read their recording device.
#include <SDL2/SDL.h>

#include <cstdlib>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"
#include "bench/game/LevelFrame.h"

namespace {

constexpr int32_t kWidth = 1440, kHeight = 810;
SDL_Window* s_window = nullptr;
CNullDisplayWindow s_display;

IGPUDevice* OpenGLOnAWindow(void*) {
  if (!LinuxSDL_Init(SDL_INIT_VIDEO)) return nullptr;
  LinuxGL_PrepareWindow();
  s_window = SDL_CreateWindow("quillory_bench_game_gl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  return s_window ? GLDevice_Create(s_window) : nullptr;
}

// The game's window at its start, its first frame, then its own size
// carried out frame by frame until the display change is done.
void OpenTheGamesWindow() {
  s_display.width = g_GeneralInfo.windowWidth;
  s_display.height = g_GeneralInfo.windowHeight;
  GR_D3D_SetDisplayWindow(&s_display);
  Window_SetWindowSize(s_display.width, s_display.height);
  GR_D3D_SetDisplaySize(s_display.screenWidth, s_display.screenHeight);
  Start_Frame();
  DrawRoom();
  End_Frame(true);
  Window_SetSize(kWidth, kHeight);
  while (GR_D3D_GetDisplayCountdown() != 0) {
    GR_D3D_StepDisplayChange();
    Start_Frame();
    DrawRoom();
    End_Frame(true);
  }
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
    OpenTheGamesWindow();
    return true;
  }();
  return started;
}

void BM_LevelThreeFrameGL(benchmark::State& state) {
  if (!Started() || !s_window) {
    state.SkipWithError("no OpenGL 3.3 window (a display is needed)");
    return;
  }
  GR_D3D_SetDisplaySize(kWidth, kHeight);
  LevelFrame_Run(state, [] { Start_Frame(); }, [] { End_Frame(true); });
}
BENCHMARK(BM_LevelThreeFrameGL)->ArgName("level")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
