#include "Files/IO/IO_Gamepad.h"

int Gamepad_ParseMappings(const char*, int64_t) { return 0; }
