// --device: the OpenGL device on a hidden 640 x 480 window, with a frame
// open, so that surfaces and drawing answer as in a game (needs a display).
#pragma once

// False, with the reason on standard error, without a display or an
// OpenGL 3.3 core context.
bool Eval_OpenDevice();
// Ends the frame and closes the device and its window.
void Eval_CloseDevice();
