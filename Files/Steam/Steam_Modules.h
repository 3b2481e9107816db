// The feature modules' start-up and shutdown, called by the Steam layer's
// own in a fixed order, and the statistics flags the step's store reads.
#pragma once

// Statistics and achievements (with the leaderboard table).
void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
// Cloud files.
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
// Screenshots, and the overlay's state.
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
// Workshop items.
void Steam_UGC_Init();
void Steam_UGC_Shutdown();

// The leaderboard table and the queue of requests waiting for a board.
void Leaderboard_CreateTable();
void Leaderboard_FreeAll();

// Set when the user's values arrived for this game; set by every write,
// cleared by a store that was accepted.
extern bool g_SteamStatsReady;
extern bool g_SteamStatsChanged;
