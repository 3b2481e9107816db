// Leaderboards: the download block a request record carries, the event a
// finished download makes, and the table's size (for tests).
#pragma once

#include <cstdint>
#include <string>

#include "Files/Steam/Steam_Api.h"

class HTTP_REQ_CONTEXT;

// Names are compared and kept over at most this many bytes (and stay
// terminated).
inline constexpr int LEADERBOARD_NAME_MAX = 128;
inline constexpr int LEADERBOARD_ENTRIES_MAX = 100;
inline constexpr int LEADERBOARD_DETAILS_MAX = 64;

// The data block of a download request: word 0 of each detail array is the
// number of detail words kept.
struct LeaderboardScoresBlock {
  SteamLeaderboard_t handle;
  char name[LEADERBOARD_NAME_MAX + 1];
  int32_t count;
  LeaderboardEntry_t entries[LEADERBOARD_ENTRIES_MAX];
  int32_t details[LEADERBOARD_ENTRIES_MAX][LEADERBOARD_DETAILS_MAX + 1];
};

// The process callback of a download's request record: the
// "leaderboard_download" map; answers the Steam event number.
int32_t Leaderboard_MakeDownloadEvent(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
// The "entries" text of a finished download: one line per entry, persona
// names escaped so the text stays valid JSON.
std::string Leaderboard_EntriesText(const LeaderboardScoresBlock* block);
void Leaderboard_AppendPersonaName(std::string* text, const char* name);

int Leaderboard_TableCount();
int Leaderboard_TableCapacity();
