// What the game's screens share: the confirmation sound of their keys and
// whether the online leaderboards are available, asked afresh each time.
#pragma once

#include "scripts/Game_Code.h"

// Sound 2 at priority 0.4, a pitch drawn from 0.95 to 1.05, gain 1.
void Game_PlayConfirmSound(CGameFrame& g);

// A jam controller exists and its login has completed.
bool Game_LeaderboardsAvailable(CGameFrame& g);

// The hole overlay of self's overlaySurface: a display-sized surface
// cleared to opaque black, the hole sprite subtracted from it at (x, y)
// and scale, drawn at the GUI origin. A lost surface is made again and
// that frame draws nothing.
void Game_DrawHoleOverlay(CGameFrame& g, double x, double y, double scale);
// self's overlaySurface := a new surface of the display's size.
void Game_CreateOverlay(CGameFrame& g);
// Frees self's overlaySurface when it still exists.
void Game_FreeOverlay(CGameFrame& g);
