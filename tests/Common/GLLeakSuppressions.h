// For a test binary that opens OpenGL contexts: included by exactly one of
// its sources. Mesa's drivers and libdbus (reached through SDL) keep
// blocks until the process ends; they are theirs, not ours. The driver is
// unloaded when the last context goes, which would leave its blocks without
// a module name to match, so it is kept loaded for the life of the process.
#pragma once

#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n"
         "leak:libX11.so\nleak:libglapi.so\n";
}

namespace {
struct KeepDriverLoaded {
  KeepDriverLoaded() {
    for (const char* name : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
      if (dlopen(name, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) break;
    }
  }
} s_keepDriverLoaded;
}  // namespace
