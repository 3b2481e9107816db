// Run-wide switches that the start-up code sets from the command line and the
// game data file's header, read by the rest of the runner.
#pragma once

// Major version 2 or later of the game data: drawn text keeps its '#'.
extern bool g_DataVersion2;
// Bytecode format 15 or later: variable names come from the instance-variable
// name table rather than the loader's name list.
extern bool g_BytecodeV15;
// Script-object mode of the game data's header.
extern bool g_ScriptObjectMode;
// Milliseconds that precise sleeps leave to spinning ("-sleepmargin").
extern int g_SleepMargin;
// "-steam" (before start-up) or the general-information chunk's flags.
extern bool g_SteamEnabled;
// "-headless": no collections, no final collection.
extern bool g_Headless;
// Set when the run starts, cleared by the window's quit message.
extern bool g_GameRunning;
// Set when the window's quit message arrived.
extern bool g_QuitRequested;
// Cleared at the top of every pass of the restart loop; set when the
// process is to run again.
extern bool g_RestartRequested;
// The switches the command line and the game data set (version 2, format
// 15, script-object mode, sleep margin, Steam, headless) back to their
// start values.
void Runner_ResetSwitches();

