// The runner's start-up chain and its restart loop: from the process entry
// to the first frame and, after the main loop, to the end of the run.
#pragma once

#include "Files/Runner/Core/Runner_Scheduler.h"  // the timer period the start sets

#include <cstdint>
#include <string>
#include <vector>

// Start-up before any game data: the clock, the CRC table, the memory
// manager's pools, the temporary folder, the built-in constants and
// variables, the caption defaults. False ends the process with exit code 0.
bool InitSubsystems();
// Everything from the error form to Run_Start: the game file, the
// pre-scan, the window, the graphics device, the full load, the
// preparation, the first room. A failure leaves the running flag clear.
void RunnerStartGame();
// "Init Graphics": the graphics device attaches to the window here. False
// stops start-up.
bool InitGraphicsDevice();


// After the main loop: input recording closed, the profile written.
void FinishGame();
// Releases what the run made, in order; every step ignores what was never
// made.
void ShutdownGame();
// Decides about a restart: with an "-exit" file the next pass runs that
// game (and the exit file is used up). Sets the restart flag and returns
// the argument vector for the next pass.
std::vector<std::string> BuildRestartCommandLine(const std::vector<std::string>& arguments);

// What a pass's options switch beyond the command line's own record: the
// debug overlay's flags, and no garbage collection for a headless run.
void Runner_ApplyCommandLine();

// The process: the restart loop over the argument vector (argument 0 is
// the program); returns the exit code.
int Runner_Main(const std::vector<std::string>& arguments);
// The main loop: while running, the pointer devices are copied for the next
// frame's edges, a frame runs and the window's messages are pumped.
void Runner_RunMainLoop();
