// Messages the runner shows to the player (not errors).
#pragma once

// Shows the UTF-8 text in a message box captioned with the game's name when
// someone can answer one; otherwise it goes to the debug console, so
// nothing waits for a person.
void ShowMessage(const char* text);
