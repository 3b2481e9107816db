/*
 * Gives the evaluator a real OpenGL device on a window that is not shown. Eval_CreateDevice makes
 * window and device, Eval_OpenDevice adds the particle textures and an open frame, and
 * Eval_CloseDevice takes it all down. They share s_window, which is non-null only while a device
 * exists, so opening after an earlier create reuses that device.
 */
#include "Eval_Device.h"

#include <SDL.h>

#include <cstdio>

#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_EmbeddedImageBlob.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Particle/Particle_Draw.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_SDL.h"

namespace {
constexpr int kWidth = 640, kHeight = 480;
SDL_Window* s_window = nullptr;
}  // namespace

bool Eval_CreateDevice() {
  if (s_window) return true;
  if (!LinuxSDL_Init(SDL_INIT_VIDEO)) {
    std::fprintf(stderr, "quillory-eval: --device: no display\n");
    return false;
  }
  // SDL reads its OpenGL attributes when the window is created, so this comes first.
  LinuxGL_PrepareWindow();
  s_window = SDL_CreateWindow("quillory-eval", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  GR_D3D_SetDeviceFactory(&GLDevice_Create);
  GR_D3D_SetFrameSize(kWidth, kHeight);
  if (!s_window || !GR_D3D_Init(s_window, kWidth, kHeight, 0)) {
    // Both failures end here, and the undoing leaves s_window null so that a later call can try
    // again.
    std::fprintf(stderr, "quillory-eval: --device: no OpenGL 3.3 core context\n");
    if (s_window) SDL_DestroyWindow(s_window);
    s_window = nullptr;
    LinuxSDL_Quit(SDL_INIT_VIDEO);
    return false;
  }
  GR_D3D_SetWindowNotShown(false);
  return true;
}

bool Eval_OpenDevice() {
  if (!Eval_CreateDevice()) return false;
  // The particle shapes' textures, as the runner's start-up makes them once
  // it has a device, from the program's own images (without --game no
  // start-up recorded them): without them a particle draws nothing.
  EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
  Particle_CreateTextures();
  Start_Frame();
  // The view covers the whole window, from 0, 0 to 640, 480.
  GR_SetupTargetMatrices(0, 0, float(kWidth), float(kHeight), 0);
  return true;
}

void Eval_CloseDevice() {
  if (!s_window) return;
  End_Frame(false);
  Particle_FreeTextures();
  Graphics_Shutdown();
  GR_Texture_FreeAll();
  TPage_Clear();
  // The window goes after the textures and the device made on it.
  SDL_DestroyWindow(s_window);
  s_window = nullptr;
  LinuxSDL_Quit(SDL_INIT_VIDEO);
}
