// The graphics device on OpenGL 3.3 core (through libepoxy), drawing into
// an SDL window. It keeps the device layer's conventions: the runner's clip
// space (z in 0..w) is mapped in every vertex shader (qz_Clip); render-target
// textures hold rows top first, which the shaders get by flipping y while a
// texture is the target (qz_FlipY = -1) and the back buffer by converting
// rows; uniform blocks and samplers named "VS<n>_" / "PS<n>_" take vertex
// or pixel slot n; vertex inputs named "in_<SEMANTIC><index>" take the
// layout element of that semantic. Main thread only.
#pragma once

#include "Linux/Linux_GPUDevice.h"

// Makes the window's context and the device on it (window: an SDL_Window*
// created with SDL_WINDOW_OPENGL); null when no OpenGL 3.3 core context
// can be made. The device owns the context.
IGPUDevice* GLDevice_Create(void* window);
