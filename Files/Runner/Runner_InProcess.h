// A game run inside another program (the game's test harness, the level
// tool, the benchmarks): started on a data file as -headless starts it, with
// no window and no frame run (loaded, prepared, the first room entered),
// and ended with everything it made freed, so that the process can go on.
#pragma once

// False, with the reason on the debug console, when the file could not be
// loaded or prepared. The caller has set its consoles, its exit function
// and its loop hooks first.
bool Runner_StartInProcess(const char* dataFile);
// The same with a graphics device of the caller's (a recording device),
// opened at the game's window size on a window that exists only for it,
// before the data is loaded, as the runner opens its own: frames then draw.
class IGPUDevice;
bool Runner_StartInProcess(const char* dataFile, IGPUDevice* (*device)(void*));
// Ends the room and the run and frees the game, the builtin tables and
// every collected object.
void Runner_EndInProcess();
