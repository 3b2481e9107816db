// The system libraries' blocks that outlive the OpenGL contexts.
#include "Common/GLLeakSuppressions.h"
