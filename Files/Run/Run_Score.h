// The legacy highscore table: ten places, the best first, stored in
// "hiscore.dat" in the save area (little-endian: "HISC", the file's total
// length as a u32, then the ten entries in order, each a u32 name length L,
// the L name bytes, filler bytes of 0xF0 up to the next multiple of 4, and
// the i32 score).
#pragma once

#include <cstdint>

inline constexpr int HIGHSCORE_PLACES = 10;

struct CHighScoreEntry {
  char* name;     // owned UTF-8 copy (memory manager), or null
  int32_t score;  // 0 in the file for an entry without a name
};

struct CHighScoreTable {
  CHighScoreEntry entries[HIGHSCORE_PLACES];  // index 0 the best
  int32_t lastPosition;                       // the index of the last insertion
  bool changed;                               // set by an insertion, cleared by a load or save
};

extern CHighScoreTable g_HighScoreTable;
