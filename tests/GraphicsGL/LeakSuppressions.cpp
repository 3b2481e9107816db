// Mesa's drivers and libdbus (reached through SDL) keep blocks until the
// process ends; they are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libX11.so\n";
}
