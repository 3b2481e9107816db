// Where the loaded game data file lies: records read from it are used in
// place, and code that frees memory must leave the file's own bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>

// The image of the loaded file (null and 0 before one is read).
void Wad_SetImage(const uint8_t* image, size_t size);
// True when the address lies inside the loaded file.
bool Wad_ContainsPointer(const void* address);
