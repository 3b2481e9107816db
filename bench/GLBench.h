// The OpenGL device as the drawing benchmarks open it: a hidden window of
// the frame's size under whatever X server there is (Xvfb in bench/README.md),
// frames presented at once rather than locked to the display, and the frame
// rate reported beside the items each frame drew.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"

// The window with the device on it; null, with the benchmark skipped for
// the reason, where there is no display or no OpenGL 3.3 core context.
inline SDL_Window* GLBench_Open(benchmark::State& state, const char* title, int width, int height) {
  if (!LinuxSDL_Init(SDL_INIT_VIDEO)) {
    state.SkipWithError("no video");
    return nullptr;
  }
  LinuxGL_PrepareWindow();
  SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  GR_D3D_SetDeviceFactory(&GLDevice_Create);
  GR_D3D_SetFrameSize(width, height);
  if (!window || !GR_D3D_Init(window, width, height, 0)) {
    state.SkipWithError("no OpenGL 3.3 core context");
    if (window) SDL_DestroyWindow(window);
    LinuxSDL_Quit(SDL_INIT_VIDEO);
    return nullptr;
  }
  GR_D3D_SetWindowNotShown(false);
  GR_D3D_SetFrameTiming(1000, 0);  // not locked to the display: present at once
  return window;
}

// The device with every texture and page entry, then the window.
inline void GLBench_Close(SDL_Window* window) {
  Graphics_Shutdown();
  GR_Texture_FreeAll();
  TPage_Clear();
  SDL_DestroyWindow(window);
  LinuxSDL_Quit(SDL_INIT_VIDEO);
}

// Opens a frame cleared to the scenes' background, drawn in window pixels.
inline void GLBench_OpenFrame(int width, int height) {
  Start_Frame();
  GR_D3D_Clear(0xFF402010u, 1.0f, 0, 1);
  GR_SetupTargetMatrices(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

// The vertices one frame of the draw wrote, from the batch's counts: a
// check that nothing was culled or refused before the frames are timed.
template <typename Draw>
int64_t GLBench_VerticesOfFrame(int width, int height, Draw draw) {
  GLBench_OpenFrame(width, height);
  GR_Batch_Flush();
  const int64_t before = GR_Batch_GetStats().vertices;
  draw();
  GR_Batch_Flush();
  const int64_t vertices = GR_Batch_GetStats().vertices - before;
  End_Frame(true);
  return vertices;
}

// items_per_second from what one frame drew, and frames_per_second.
inline void GLBench_ReportFrames(benchmark::State& state, int64_t itemsPerFrame) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * itemsPerFrame);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
