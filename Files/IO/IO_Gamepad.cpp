/*
 * Stands in for the gamepad calls with empty bodies; parsing answers 0.
 */
#include "Files/IO/IO_Gamepad.h"

int Gamepad_ParseMappings(const char*, int64_t) { return 0; }
void Gamepad_Poll() {}
void Gamepad_FreeAll() {}
void XInput_EnumerateDevices() {}
void DirectInput_EnumerateDevices() {}
