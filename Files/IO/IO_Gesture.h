// Touch gestures as the mouse events and the registration reach them.
// First form: no recogniser runs yet, and the gesture builtins stand in.
#pragma once

// First in the mouse events of every step (work only for game data of
// major version 2 or later).
void Gesture_Step();
// The 22 gesture builtins, registered last by the interaction builtins for
// game data of major version 2 or later.
void InitGestureFunctions();
