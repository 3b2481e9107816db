// --device: the OpenGL device on a hidden 640 x 480 window, with a frame
// open, so that surfaces and drawing answer as in a game (needs a display).
#pragma once

// The device on its hidden window, no frame yet. A game's start makes it
// between the pre-scan and the load, as the runner's start does, so that
// the textures the load makes (texture pages, skeleton atlas pages) are in
// the table the device starts. False, with the reason on standard error,
// without a display or an OpenGL 3.3 core context.
bool Eval_CreateDevice();
// A frame open for the calls, on the device made first when there is none
// yet. False as Eval_CreateDevice.
bool Eval_OpenDevice();
// Ends the frame and closes the device and its window.
void Eval_CloseDevice();
