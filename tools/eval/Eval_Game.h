#pragma once

class CInstance;

// Loads the game data file and enters its first room as the headless
// start-up does: no window, no frame; the game's name and folder come from
// the file, and its start-up registers every builtin. False (with the
// reason on standard error) when the file does not load.
bool Eval_StartGame(const char* path);
// Ends the run, if one started, and releases what the start and the calls
// made, so that nothing is left at exit.
void Eval_EndGame();
// The instance with the id, or null.
CInstance* Eval_FindInstance(int id);
