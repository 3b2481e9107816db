// Gamepads as the input step and the window reach them. First form: no
// gamepad is read yet, so a poll, a release or a device scan does nothing
// and a mapping database adds nothing.
#pragma once

#include <cstdint>

// Parses a gamepad mapping database text (length bytes) and answers the
// number of mappings it added: 0 until gamepads exist.
int Gamepad_ParseMappings(const char* text, int64_t length);
// Every step, after the fold.
void Gamepad_Poll();
// At shutdown.
void Gamepad_FreeAll();
// On every device change of the window; the second one not when
// "-nodirectinput" switched the DirectInput devices off.
void XInput_EnumerateDevices();
void DirectInput_EnumerateDevices();
