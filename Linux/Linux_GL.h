// OpenGL 3.3 core contexts on SDL windows. A window that will be drawn with
// OpenGL is created with SDL_WINDOW_OPENGL after LinuxGL_PrepareWindow has
// set the pixel-format attributes; LinuxGL_CreateContext then makes its
// context and makes it current. Main thread only.
#pragma once

struct SDL_Window;

// Sets the attributes SDL reads when it creates an OpenGL window (double
// buffering, RGBA8, a 24-bit depth and 8-bit stencil buffer) and the
// context version (3.3 core).
void LinuxGL_PrepareWindow();
// The window's context, current; null when none can be made (the reason
// is on the debug console).
void* LinuxGL_CreateContext(SDL_Window* window);
void LinuxGL_DeleteContext(void* context);

struct GPUAdapterInfo;
// Fills the renderer's name from the current context and, when the context
// is a GLX one that reports it (GLX_MESA_query_renderer), the vendor and
// device ids and the video memory; the rest stays 0.
void LinuxGL_QueryRenderer(GPUAdapterInfo* info);
