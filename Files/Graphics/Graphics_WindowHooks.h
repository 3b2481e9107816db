// What the display code installs into the window and the messages below it.
#pragma once

// Installed at start-up (Runner_InstallHooks): the window's caption, cursor
// and full screen, the caption of message boxes and the window's focus for
// the input (Graphics_Window.cpp).
void Window_InstallHooks();
