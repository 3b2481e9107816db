// Loading the game: the link record from the compiled code, the game data
// file (read whole and kept for the run), options.ini and the
// debug-information file beside it; the two passes over the file's chunks
// (the pre-scan before the window exists, the full load after the graphics
// device is up) with the binding of the compiled code after the last
// chunk; and the preparation of what was loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Debug/DebugInfo.h"

// Allocates the zero-filled link record, has the compiled code fill it and
// keeps it for the run (g_CompiledCodeInfo).
void Runner_TakeLinkRecord();
// The link record, then the game file: the path given (made absolute by
// the start-up), else the file embedded in the program; options.ini and
// the debug-information file beside it. Without a game file, or when it
// cannot be read, the process ends with exit code 1 (the latter after the
// message "Unable to find game!!: %s").
void RunnerLoadGame();
// The first pass: the general information (which registers every
// builtin), the string table, the variable names, and the code chunk's
// table when code runs as bytecode. A malformed file is refused.
void PreScanGameData(uint8_t* image, size_t length);
// Logs "LoadGameData()\n" and loads the kept file's chunks.
bool LoadGameData();
// The second pass: empties the asset tables, sets up the variable tables
// from the link record, makes the global object and the root container,
// dispatches every chunk to its reader and binds the compiled code. False
// when an unknown chunk was met or the file was refused; the reason is on
// the debug console.
bool ProcessChunks(uint8_t* image, size_t length);
// Prepares what was loaded, each step announced by its text; a failing
// step shows its message and answers false.
bool PrepareGame();
// Frees the script table, the code table, the link record, the game file
// and what its readers kept; the counts go back to their defaults. What
// the game's own code set up beside the runner ends first (the end hooks).
void RunnerFreeGame();
// Something the game's code started while the game runs (the top-level
// code of a script file starting an extension) ends with the game's data:
// each hook once, the last added first, before anything else goes. A hook
// added twice runs once.
void Runner_AddGameEndHook(void (*end)());
// For a process that loads game after game (tests, benchmarks, fuzzing):
// the game as above, the builtin table and the builtin variables, the
// code's variables, the options back to their defaults, then every
// collected object.
void Runner_UnloadGame();

