// Messages the runner shows to the player (not errors).
#pragma once

// Shows the UTF-8 text to the player. Until the window's message box
// exists the text goes to the debug console, so nothing waits for a person.
void ShowMessage(const char* text);
