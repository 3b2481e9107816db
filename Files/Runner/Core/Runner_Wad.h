// Where the loaded game data file lies: records read from it are used in
// place, and code that frees memory must leave the file's own bytes alone.
#pragma once

// True when the address lies inside the loaded game data file.
bool Wad_ContainsPointer(const void* address);
