#pragma once

class CInstance;

// Loads the game data file and enters its first room as the headless
// start-up does: no window, no frame; the game's name and folder come from
// the file, and its start-up registers every builtin. With device, the
// device (Eval_CreateDevice) is made where the runner's start makes it,
// before the load. False (with the reason on standard error) when the file
// does not load or the device cannot be made.
bool Eval_StartGame(const char* path, bool device);
// Ends the run, if one started, and releases what the start and the calls
// made, so that nothing is left at exit.
void Eval_EndGame();
// The instance with the id, or null.
CInstance* Eval_FindInstance(int id);
// Runs n frames of the game (each its step and the room change it asks
// for) on a clock of the evaluator's own that the frames' waits move, at
// the room's speed; no window. False without a game.
bool Eval_RunSteps(long n);
