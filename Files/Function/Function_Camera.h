// The camera and view builtins: cameras by id (made, destroyed, applied,
// their view rectangle, follow settings, scripts and matrices) and the
// views' camera, visibility, ports and surfaces through the built-in view
// variables. Registered at start-up (InitSubsystems), before the game data
// is read.
#pragma once

void InitCameraFunctions();
