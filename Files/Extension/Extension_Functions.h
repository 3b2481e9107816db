// Functions of extension packages.
#pragma once

// The index of the extension function with this name, or -1.
int Extension_FindFunction(const char* name);
