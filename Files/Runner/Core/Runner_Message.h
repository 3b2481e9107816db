// Messages the runner shows to the player (not errors).
#pragma once

// Shows the UTF-8 text in a message box captioned with the game's name when
// someone can answer one; otherwise it goes to the debug console, so
// nothing waits for a person.
void ShowMessage(const char* text);
// The display code readies the device for a dialog and answers the
// window's caption as it is now (null for none): Files/Graphics installs
// this at start-up (Runner_InstallHooks), lying above the floor.
void Message_SetCaptionHook(const char* (*caption)());
