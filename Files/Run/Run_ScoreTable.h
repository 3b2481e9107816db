// The highscore table's reset, its loading at start-up, its readers, and
// the splash hooks of this platform (which show nothing).
#pragma once

#include <cstdint>

// The name every place holds after a reset or clear.
inline constexpr const char* HIGHSCORE_DEFAULT_NAME = "<nobody>";

// Every place gets a new copy of the default name and the score 0 (the old
// names are freed). Reset runs once as the runner starts its subsystems.
void HighScore_Clear();
void HighScore_Reset();
// Reads "hiscore.dat" from the save area over the table; stops at the first
// entry that is malformed or runs past the end of the file, so the places
// not read keep what they held. A file with another magic, or shorter than
// its own length field, changes nothing. Clears the changed flag.
void HighScore_Load();
// Place 1 to 10 (1 the best); outside that range no name and the score 0.
const char* HighScore_GetName(int32_t place);
int32_t HighScore_GetValue(int32_t place);

// The splash screens of other platforms: nothing is shown, and the answer
// is always true.
bool Platform_ShowImage();
bool Platform_ShowVideo();
bool Platform_ShowText();
