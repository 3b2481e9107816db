// Files in the save area as the image writers reach them. First form of
// the file services: the save area is the save-area prefix when the shell
// has set one, else "<data home>/<game name>/". A name is taken relative to
// the save area ('\' counts as '/'); an absolute name, or one with a ".."
// part, would leave the area and is refused.
#pragma once

#include <cstdint>
#include <cstdio>

// The save area folder, ending in '/'.
const char* File_SaveAreaFolder();
// The name mapped into the save area, written into out (capacity bytes);
// false and an empty text for a refused name or one that does not fit.
bool File_ResolveSavePath(char* out, int capacity, const char* name);
// Creates the folders of a path up to its last '/'; nothing without one.
void File_CreateFolderFor(const char* path);

std::FILE* LoadSave_fopen(const char* path, const char* mode);
// Elements written.
int64_t LoadSave_fwrite(const void* source, int64_t elementSize, int64_t count, std::FILE* file);
void LoadSave_fclose(std::FILE* file);
