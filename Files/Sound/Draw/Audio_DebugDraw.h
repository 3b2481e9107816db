// The audio views of the debug overlay drawn (Audio_DebugDraw.cpp).
#pragma once

// Every playing, paused or stopped source of the mixer, one row each (the
// mixer waits while it is drawn).
void Audio_DrawDebug();
void Audio_DrawStreamDebug();
