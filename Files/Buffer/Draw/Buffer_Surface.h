// Buffers to and from surfaces, which lie above the buffers.
#pragma once

// Installed at start-up (Runner_InstallHooks): reading and writing a
// surface's pixels for the buffers (Buffer_SetSurfaceHooks).
void BufferSurface_InstallHooks();
