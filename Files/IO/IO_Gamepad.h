// Gamepads as the file services reach them. First form: no gamepad
// support exists yet, so a mapping database adds nothing.
#pragma once

#include <cstdint>

// Parses a gamepad mapping database text (length bytes) and answers the
// number of mappings it added: 0 until gamepads exist.
int Gamepad_ParseMappings(const char* text, int64_t length);
