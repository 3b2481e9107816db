// The run state a game starts and ends with: the game globals' defaults
// and the drawing side's (the application surface, the default draw colour,
// the cursor, texture interpolation), which lies above the run's globals.
#pragma once

// Score 0, lives -1, health 100, show-score 1, the other flags 0, cursor
// -1, transition 0, view 0, game id 0 and the captions "Score: ",
// "Lives: ", "Health: " (replacing any held ones); the application surface
// none (0xFEEEDEAD), its sizes -1 and enabled; the debugger's pause flag
// clear.
void Caption_InitDefaults();
// At shutdown: the caption texts released, game id 0, the application
// surface's variables as at start.
void FreeCommonGlobals();
// FreeCommonGlobals.
void Caption_Free();
// The run state a prepared game starts with (PrepareGame): in the version-2
// behaviour the default draw colour and the frame timer at the general
// information's speed; score 0, lives -1, no cursor sprite, transition 0,
// the cursor as the show-cursor option says, texture interpolation as the
// device was started with, and no room change pending.
void Run_InitState();
