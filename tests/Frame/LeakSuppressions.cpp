// The system libraries' blocks that outlive the headless run's video: -headless
// puts SDL on its offscreen driver, whose EGL libraries keep buffers.
#include "Common/GLLeakSuppressions.h"
