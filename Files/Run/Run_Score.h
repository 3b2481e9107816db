// The legacy highscore table: ten names with scores, best first, and its
// file "hiscore.dat" in the save area (little-endian: "HISC", the file's
// length, then per entry the name's byte length, the name padded with 0xF0
// bytes to a multiple of 4, and the score). The table owns its names.
// Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t HIGHSCORE_ENTRIES = 10;
inline constexpr const char* HIGHSCORE_FILE_NAME = "hiscore.dat";

struct HighScoreEntry {
  char* name;  // owned; null for an entry without a name
  int32_t score;
};

struct HighScoreTable {
  HighScoreEntry entries[HIGHSCORE_ENTRIES];
  int32_t lastPosition;  // where the last entry went in
  bool changed;          // since the last save or load
};

// The table itself, for its loader, its reset and the highscore display.
HighScoreTable& HighScore_Table();
// Ahead of the first entry with a lower score (an equal score keeps the
// older entry first); nothing, the table unchanged, when there is none.
void HighScore_Add(const char* name, int32_t score);
// Writes the file when the table changed since the last save. A file that
// cannot be written leaves the table marked changed, with a line on the
// debug console.
void HighScore_Save();
// Empties the table: no names, scores 0, unchanged (tests). The runner's
// own reset, which gives every place the default name, is HighScore_Reset
// (Run_ScoreTable).
void HighScore_Empty();
