// The native handles scripts may pass to native libraries: the main
// window's X11 window id and the OpenGL context the device draws with.
#pragma once

struct SDL_Window;

// The window's X11 id as a pointer-sized value; null without a window or
// on a display that is not X11.
void* LinuxNative_X11Window(SDL_Window* window);
