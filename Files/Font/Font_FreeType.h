// The process's FreeType library, started once by the font table.
#pragma once

typedef struct FT_LibraryRec_* FT_Library;

// Starts the library when it is not running; the FreeType error code (0
// when it runs).
int Font_StartFreeType();
// The running library, or null when it could not start.
FT_Library Font_GetFreeTypeLibrary();
