// The folders the runner works with: the program's own path, the save-area
// prefix and the temporary folder.
#pragma once

// The program's own path as UTF-8 (cached; "" when it cannot be read).
const char* GetExecutablePath();
// The save-area prefix folder ("" until the shell sets one).
const char* GetSavePrePend();
void SetSavePrePend(const char* folder);
// An owned copy (memory manager) of the temporary folder: $TMPDIR, else
// "/tmp/", ending in '/'.
char* GetTempDirectory();
