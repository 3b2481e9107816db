#include "Files/Base/Common.h"

uint32_t g_DebugOverlayFlags = 0;
