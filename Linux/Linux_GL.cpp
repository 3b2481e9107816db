/*
 * Sets SDL's OpenGL attributes and makes, or deletes, a window's context. Creation sets the
 * attributes again itself, then makes the context current; a failure at either step is logged and
 * answered with null.
 */
#include "Linux/Linux_GL.h"

#include <SDL.h>

#include "Files/Debug/Console/Debug_Console.h"

// These are settings global to SDL, read when a window or context is created; later changes do not
// reach existing ones.
void LinuxGL_PrepareWindow() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void* LinuxGL_CreateContext(SDL_Window* window) {
  if (!window) return nullptr;
  LinuxGL_PrepareWindow();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    g_DebugConsole->Output("OpenGL 3.3 context failed: %s\n", SDL_GetError());
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    g_DebugConsole->Output("OpenGL context not current: %s\n", SDL_GetError());
    // The caller gets null and could not delete it.
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  return context;
}

void LinuxGL_DeleteContext(void* context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}
