// The option constants of the game data's options chunk: their names, in
// chunk order, which become script constants while the game is prepared.
#pragma once

// Replaces the list with owned copies of count names.
void Option_SetConstantNames(const char* const* names, int count);
int Option_GetConstantCount();
// Null outside the list.
const char* Option_GetConstantName(int index);
void Option_FreeConstantNames();
