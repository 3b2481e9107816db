// The start-up splash: a picture shown while the game loads.
#pragma once

// The picture built into the program when the game's info flags ask for it
// (0x10000), else "splash.png" beside the game file: drawn five times over
// the window with its shape kept and black in the spare band, the later
// four each followed by half a second's wait. Nothing without a picture, a
// graphics device, or when headless.
void Splash_Show();
