// The gamepad builtins and their registration routine (the "Gamepad.."
// family).
#pragma once

// Registers the 29 builtins in their order, fills the mapping database and
// starts the controller service.
void InitGamepadFunctions();
// The database made anew: the built-in text, "gamecontrollerdb.txt" (the
// save area, else the read location), then "SDL_GAMECONTROLLERCONFIG".
void Gamepad_LoadDatabase();
